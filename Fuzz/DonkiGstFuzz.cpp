// DONKI answers of type "GST", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("GST", VlDonki::ParseGst)

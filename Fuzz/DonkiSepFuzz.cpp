// DONKI answers of type "SEP", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("SEP", VlDonki::ParseSep)

// DONKI answers of type "CME", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("CME", VlDonki::ParseCme)

// DONKI answers of type "FLR", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("FLR", VlDonki::ParseFlr)

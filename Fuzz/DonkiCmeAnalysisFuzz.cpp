// DONKI answers of type "CMEAnalysis", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("CMEAnalysis", VlDonki::ParseCmeAnalysis)

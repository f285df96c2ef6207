// DONKI answers of type "IPS", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("IPS", VlDonki::ParseIps)

// DONKI answers of type "WSAEnlilSimulations", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("WSAEnlilSimulations", VlDonki::ParseWsaEnlil)

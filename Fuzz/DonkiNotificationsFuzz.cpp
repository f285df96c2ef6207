// DONKI answers of type "notifications", downloaded or stored.

#include "Support/DonkiTarget.h"

VL_DONKI_FUZZ_TARGET("notifications", VlDonki::ParseNotifications)

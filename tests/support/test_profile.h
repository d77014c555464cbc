// The profile the suites run the program with. Its texts and names are
// fixed here, so that what the suites check does not move when a maker
// changes the game's profile; the game's own profile is checked against
// its source by profile_test.cpp, and used end to end by the Linux
// program's pipe test and the Wine suite.
#pragma once

#include "frontend/product_profile.h"

extern const ProductProfile TestProfile;

// The same game with English texts of its own (LANGUAGES=ja en).
extern const ProductProfile TestProfileWithEnglish;

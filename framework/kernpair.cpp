// Kerning pairs keep their codes as text, as the description file names them.
#include "framework/kernpair.h"

KernPair::KernPair(Int first, Int second, Int amount) : first(String(first)), second(String(second)), amount(amount) {}

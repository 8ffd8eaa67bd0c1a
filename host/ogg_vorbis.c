/* The stb_vorbis decoder compiled once for the host library. It is built
   as C, its own language, from the header Debian's libstb-dev ships. */
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_vorbis.h>

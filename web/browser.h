// The host's platform pieces for a browser page: a window system over the
// canvas whose visibility follows the page's, and a main loop driven by the
// browser's animation frames instead of sleeping.
#pragma once

/// Installs the browser window system; call before zolvan_main.
void UseBrowserWindow();
/// Makes the host run its loop as the browser's frame callback; call once the
/// application exists (it replaces the blocking loop the host would run).
void UseBrowserLoop();

#pragma once

class HeadlessSway;

// The compositor of a WAYLAND test binary, or none when this machine cannot run one (then each
// test skips, saying why: waylandSkipReason()).
HeadlessSway *testCompositor();
const char *waylandSkipReason();

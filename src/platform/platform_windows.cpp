// The Windows platform: the process's ANSI and OEM code pages, the real modal box, stdio streams.
// (Built by the Windows toolchain only.)
#ifdef _WIN32
#error "The Windows platform layer is not built yet."
#endif

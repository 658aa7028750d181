// Marks the library's classes whose methods are exported.
#pragma once

#if defined(__GNUC__)
#define VX_CLASS_API __attribute__((visibility("default")))
#else
#define VX_CLASS_API
#endif

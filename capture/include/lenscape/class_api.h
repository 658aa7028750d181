// Marks the library's classes and functions whose symbols are exported.
#pragma once

#if defined(__GNUC__)
#define LS_CLASS_API __attribute__((visibility("default")))
#else
#define LS_CLASS_API
#endif

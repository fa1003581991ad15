// velmora/Export.h — the export macro that marks the library's public interface.
#pragma once

// The library is built with hidden visibility; only declarations marked VELMORA_API
// are visible to hosts. Hosts see the same attribute, which is harmless on ELF.
#if defined(_WIN32)
#if defined(VELMORA_BUILDING_LIBRARY)
#define VELMORA_API __declspec(dllexport)
#else
#define VELMORA_API __declspec(dllimport)
#endif
#else
#define VELMORA_API __attribute__((visibility("default")))
#endif

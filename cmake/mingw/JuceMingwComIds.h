// Force-included into JUCE's juce_gui_basics.cpp for 32-bit MinGW builds only
// (see JuceMingw.cmake); JUCE 7.0.5's installed files stay untouched.
//
// On 32-bit MinGW, JUCE replaces __uuidof with its juce::UUIDGetter template.
// MinGW's IID_PPV_ARGS hands __uuidof an expression, which that template
// can't take, so it is redefined here to name the interface type instead.
// JUCE also has no UUIDGetter for IDXGIFactory: CreateDXGIFactory would get
// a null interface ID and fail, and the plug-in would crash on opening a
// window. The real ID comes from MinGW's own declaration.
#pragma once

// The same switches juce_gui_basics.cpp sets, so that this include brings in
// <windows.h> and JUCE's COM helpers the way JUCE itself would.
#define JUCE_CORE_INCLUDE_COM_SMART_PTR 1
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#include <juce_core/juce_core.h>
#include <dxgi.h>
#include <type_traits>

#undef IID_PPV_ARGS
#define IID_PPV_ARGS(ppType) \
    ::juce::UUIDGetter<std::remove_reference_t<decltype (**(ppType))>>::get(), IID_PPV_ARGS_Helper (ppType)

namespace juce
{
template <>
struct UUIDGetter<::IDXGIFactory>
{
    static CLSID get() { return __mingw_uuidof<::IDXGIFactory>(); }
};
} // namespace juce

#pragma once
// Owners of Cairo handles: each holds one reference and gives it back when it goes, so no
// path has to remember a destroy call. The header leaves Cairo itself out.

#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct cairo_path cairo_path_t;

namespace cg {

struct CairoDeleter
{
    void operator()(cairo_t* cr) const;
    void operator()(cairo_surface_t* surface) const;
    void operator()(cairo_pattern_t* pattern) const;
    void operator()(cairo_path_t* path) const;
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoDeleter>;
using CairoPathPtr = std::unique_ptr<cairo_path_t, CairoDeleter>;

// A new reference to `surface` (null stays null).
CairoSurfacePtr retainSurface(cairo_surface_t* surface);

} // namespace cg

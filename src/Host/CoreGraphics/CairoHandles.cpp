/*
 * Gives each kind of Cairo handle its matching destroy call: contexts, surfaces and patterns lose
 * one reference, while a path, which is not counted, is freed outright.
 */
#include "Host/CoreGraphics/CairoHandles.h"

#include <cairo.h>

namespace cg {

void CairoDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }

void CairoDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }

void CairoDeleter::operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }

void CairoDeleter::operator()(cairo_path_t* path) const { cairo_path_destroy(path); }

CairoSurfacePtr retainSurface(cairo_surface_t* surface)
{
    return CairoSurfacePtr(surface ? cairo_surface_reference(surface) : nullptr);
}

} // namespace cg

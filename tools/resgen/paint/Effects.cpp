// Effect textures: the shared pop and chain-charge sheets, each class's pop sheet and power effects,
// and the small particles. Sheets animate by a single time value per frame so neighbouring frames
// differ a little; looping sheets use a phase that wraps exactly.

#include "Blocks.h"
#include "Catalogue.h"

#include <cmath>

namespace resgen {

namespace {

// Paints animated effect sheets and small still textures with cairo and registers them in a
// Catalogue. addEffects hands addSheet or addPicture a name, a size and a painting callback; a
// sheet callback gets the frame index, the frame count and the cell size. One-shot sheets turn the
// index into a progress from 0 to 1, while looping ones use an angle that stops one step short of
// a full turn: with 8 frames the last is 7/8 round and frame 0 follows on. The shape helpers keep
// nothing between frames, so each frame depends on its arguments alone.
double phaseOf(int frame, int frames) { return 2 * kPi * frame / frames; }
// Counts both ends: 5 frames give 0, 0.25, 0.5, 0.75 and 1. A single frame gets 1.0, its end
// state, without dividing by zero.
double progressOf(int frame, int frames) { return frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0; }

// Ring of light of radius r and width w.
void ring(cairo_t* cr, double cx, double cy, double r, double w, Rgb c, double alpha)
{
    if (alpha <= 0 || r <= 0) {
        return;
    }
    // The brightest line lies at r as long as r >= w. For a smaller ring the inner radius is held
    // at 0 and the peak moves out: r = 2, w = 4 gives circles of 0 and 6 with the peak at 3.
    // Inside the inner circle the gradient pads with its clear first stop, so the filled disc
    // keeps an empty middle.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, std::max(0.0, r - w), cx, cy, r + w);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r + w, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Tongue of flame rooted at (x, base) reaching up by h.
void flameTongue(cairo_t* cr, double x, double base, double w, double h, double lean, Rgb outer, Rgb inner,
                 double alpha)
{
    if (h <= 1) {
        return;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 2, base);
    // Up the left side to the tip, then down the right. The tip takes the full lean and the upper
    // control points half of it, so the flame bends while its root stays put.
    cairo_curve_to(cr, x - w * 0.6, base - h * 0.45, x + lean * 0.5 - w * 0.2, base - h * 0.7, x + lean, base - h);
    cairo_curve_to(cr, x + lean * 0.5 + w * 0.35, base - h * 0.65, x + w * 0.6, base - h * 0.4, x + w / 2, base);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, base, 0, base - h);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.45, outer.r, outer.g, outer.b, alpha * 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void shards(cairo_t* cr, double cx, double cy, int n, double r0, double r1, double width, Rgb c, double alpha,
            double spin)
{
    // All triangles go into one path and are filled once, so overlapping shards don't add up their
    // alpha. width is half a shard's base angle in radians, measured at r0. Odd shards turn 0.2
    // rad further and two of every three are shorter: with n = 6, shards 0 and 3 have full length.
    for (int i = 0; i < n; ++i) {
        const double a = spin + 2 * kPi * i / n + (i % 2) * 0.2;
        const double rr = r1 * (i % 3 == 0 ? 1.0 : 0.8);
        cairo_move_to(cr, cx + r0 * std::cos(a - width), cy + r0 * std::sin(a - width));
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        cairo_line_to(cr, cx + r0 * std::cos(a + width), cy + r0 * std::sin(a + width));
        cairo_close_path(cr);
    }
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

// Pop burst used by the shared explosion and tinted per class for the class pops.
void burst(cairo_t* cr, double cw, double ch, double t, Rgb core, Rgb edge, int spikes, double spin)
{
    const double cx = cw / 2, cy = ch / 2, R = std::min(cw, ch) / 2;
    // Reaches 0 at t = 1 / 3.5, about 0.29. By t = 1 the other layers have faded or been skipped
    // too, so the last frame adds nothing.
    const double flash = std::max(0.0, 1 - t * 3.5);
    glow(cr, cx, cy, R * (0.5 + 0.5 * smooth(t * 2)), core, 0.9 * flash + 0.25 * (1 - t));
    ring(cr, cx, cy, R * (0.15 + 0.75 * smooth(t)), R * (0.18 - 0.1 * t), edge, 0.95 * (1 - t));
    // The shards' alpha is 0.9 (1 - k), which fades to 0 just as k reaches 1, so they end without
    // a jump. By then they have moved from 0.1..0.45 R out to 0.6..0.95 R.
    if (t < 0.7) {
        const double k = t / 0.7;
        shards(cr, cx, cy, spikes, R * (0.1 + 0.5 * k), R * (0.45 + 0.5 * k), 0.12 * (1 - k) + 0.02, lighter(core, 0.4),
               0.9 * (1 - k), spin + k * 0.4);
    }
    // Embers drifting outwards.
    Rng rng(static_cast<uint64_t>(spikes * 7919 + 17));
    // The generator restarts from the same seed on each call, so ember i draws the same angle and
    // speed in every frame and travels along a straight ray. A number of draws that varied with t
    // would make embers jump. The seed depends on spikes alone, so bursts with equal spikes share
    // one ember pattern.
    for (int i = 0; i < 14; ++i) {
        const double a = rng.range(0, 2 * kPi), sp = rng.range(0.45, 0.95);
        const double d = R * sp * smooth(t * 1.2);
        const double size = R * 0.07 * (1 - t);
        if (size > 0.2) {
            glow(cr, cx + d * std::cos(a), cy + d * std::sin(a), size * 2.5, edge, 0.9 * (1 - t));
        }
    }
}

void orb(cairo_t* cr, double size, Rgb c, double coreAlpha)
{
    const double m = size / 2;
    glow(cr, m, m, m, c, 0.6);
    glow(cr, m, m, m * 0.5, lighter(c, 0.7), coreAlpha);
    cairo_arc(cr, m, m, m * 0.22, 0, 2 * kPi);
    setColor(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
}

// Dissolve field for the alchemist: noise biased so the hole opens from the middle.
double dissolveField(double x, double y, double size)
{
    const double dx = x / size - 0.5, dy = y / size - 0.5;
    // 0.7071 is half the diagonal of a unit square, so d runs from 0 in the middle to 1 at a
    // corner. The hole and its border both read this field, so changing it moves both edges
    // together.
    const double d = std::sqrt(dx * dx + dy * dy) / 0.7071;
    return 0.55 * d + 0.45 * fractalNoise(x / size * 5, y / size * 5, 4242, 3);
}

} // namespace

void addEffects(Catalogue& c)
{
    // Chain charge: fire gathering round a block that will extend the chain.
    addSheet(c, "block_chain_charge_buildup.png", 64, 64, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double t = smooth(progressOf(f, n));
        glow(cr, cw / 2, ch / 2, 30 * t, hex(0xff8a20), 0.5 * t);
        for (int i = 0; i < 8; ++i) {
            const double a = 2 * kPi * i / 8 + 0.3;
            const double x = cw / 2 + 24 * std::cos(a), base = ch / 2 + 24 * std::sin(a) + 6;
            flameTongue(cr, x, base, 10, 18 * t * (0.8 + 0.2 * std::sin(i * 1.7)), 1.5, hex(0xff5a10), hex(0xffe27a),
                        t);
        }
        ring(cr, cw / 2, ch / 2, 24, 4, hex(0xffb040), 0.8 * t);
    });
    addSheet(c, "block_chain_charge_loop.png", 64, 64, [](cairo_t* cr, int f, int n, double cw, double ch) {
        // Flame places, widths and colours repeat those of the build-up sheet, so change both
        // together or the fire would shift between them. Movement uses the sine of ph or 2 ph; a
        // multiple that isn't whole would jump where the last frame meets the first.
        const double ph = phaseOf(f, n);
        glow(cr, cw / 2, ch / 2, 30, hex(0xff8a20), 0.5);
        for (int i = 0; i < 8; ++i) {
            const double a = 2 * kPi * i / 8 + 0.3;
            const double x = cw / 2 + 24 * std::cos(a), base = ch / 2 + 24 * std::sin(a) + 6;
            const double flick = 0.75 + 0.25 * std::sin(ph + i * 2.1);
            flameTongue(cr, x, base, 10, 18 * flick * (0.8 + 0.2 * std::sin(i * 1.7)), 2.5 * std::sin(ph * 2 + i),
                        hex(0xff5a10), hex(0xffe27a), 1.0);
        }
        ring(cr, cw / 2, ch / 2, 24, 4, hex(0xffb040), 0.7 + 0.2 * std::sin(ph));
    });
    addSheet(c, "color_typed_explosion.png", 64, 64, [](cairo_t* cr, int f, int n, double cw, double ch) {
        burst(cr, cw, ch, progressOf(f, n), {1, 1, 1}, hex(0xfff2d0), 10, 0.0);
    });
    const struct
    {
        const char* name;
        ClassId id;
        int spikes;
    } pops[] = {{"tool_pop_animation_sorcerer.png", kSorcerer, 12},
                {"tool_pop_animation_strategist.png", kStrategist, 4},
                {"tool_pop_animation_dreameater.png", kDreameater, 6},
                {"tool_pop_animation_timestopper.png", kTimestopper, 12}};
    for (const auto& pop : pops) {
        // Copied out and captured by value, so the painter doesn't depend on the loop variable or
        // the local table.
        const ClassId id = pop.id;
        const int spikes = pop.spikes;
        addSheet(c, pop.name, 48, 48, [id, spikes](cairo_t* cr, int f, int n, double cw, double ch) {
            const double t = progressOf(f, n);
            const Rgb col = classColor(id);
            burst(cr, cw, ch, t, lighter(col, 0.6), col, spikes, id == kStrategist ? kPi / 4 : 0);
            const double cx = cw / 2, cy = ch / 2;
            if (id == kDreameater) {
                // Vortex arms winding inwards.
                for (int i = 0; i < 3; ++i) {
                    cairo_new_path(cr);
                    // s runs from the rim to the centre: the radius shrinks to 0 while the angle
                    // gains 3 rad, and t * 4 turns the whole figure. The first cairo_line_to on an
                    // empty path acts as a move, so no start point is needed.
                    for (int k = 0; k <= 20; ++k) {
                        const double s = k / 20.0;
                        const double a = i * 2 * kPi / 3 + s * 3 + t * 4;
                        const double r = (1 - s) * 20 * (1 - t * 0.5);
                        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                    }
                    strokeLine(cr, lighter(col, 0.4), 2.0 * (1 - t) + 0.2, 0.8 * (1 - t));
                }
            } else if (id == kTimestopper) {
                // Clock face sweeping once round.
                cairo_new_path(cr);
                // -kPi / 2 is twelve o'clock and, as y points down, growing angles run clockwise:
                // at t = 0.25 the arc ends at three o'clock. The hand uses the same angle and
                // stays at the arc's end.
                cairo_arc(cr, cx, cy, 15, -kPi / 2, -kPi / 2 + 2 * kPi * t);
                strokeLine(cr, lighter(col, 0.5), 2.2, 1 - t);
                cairo_new_path(cr);
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + 12 * std::cos(-kPi / 2 + 2 * kPi * t),
                              cy + 12 * std::sin(-kPi / 2 + 2 * kPi * t));
                strokeLine(cr, {1, 1, 1}, 1.6, 1 - t);
            } else if (id == kStrategist) {
                ring(cr, cx, cy, 8 + 14 * smooth(t), 2.5, {1, 1, 1}, 0.9 * (1 - t));
            } else {
                // The sorcerer's case, with fixed fire colours for the flames. The base sits 8 px
                // low, so at t = 0 the 16 px flames are centred on the cell.
                for (int i = 0; i < 6; ++i) {
                    const double a = i * kPi / 3 + 0.4;
                    flameTongue(cr, cx + 10 * t * std::cos(a), cy + 10 * t * std::sin(a) + 8, 8, 16 * (1 - t), 0,
                                hex(0xff5010), hex(0xffe080), 1 - t);
                }
            }
        });
    }
    addSheet(c, "sorcerer_flamesprite_wide.png", 113, 100, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double ph = phaseOf(f, n);
        glow(cr, cw / 2, ch, cw * 0.6, hex(0xff6a10), 0.45);
        for (int i = 0; i < 7; ++i) {
            const double x = 8 + i * (cw - 16) / 6;
            // The two waves add -0.15..0.15 and 0..0.25 to 0.45, so a flame stands between 0.30
            // and 0.85 of the cell, 30 to 85 px here, and never reaches the top edge.
            const double hgt =
                ch * (0.45 + 0.3 * std::sin(ph + i * 1.9) * 0.5 + 0.25 * (0.5 + 0.5 * std::sin(ph * 2 + i * 0.7)));
            flameTongue(cr, x, ch, 26, hgt, 6 * std::sin(ph + i), hex(0xff4a08), hex(0xffd060), 0.9);
            flameTongue(cr, x, ch, 12, hgt * 0.6, 4 * std::sin(ph + i), hex(0xffc040), hex(0xfff8d8), 0.9);
        }
    });
    addSheet(c, "sorcerer_explosion.png", 64, 64, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double t = progressOf(f, n);
        burst(cr, cw, ch, t, hex(0xffe6a0), hex(0xff6a1a), 12, 0.2);
        const double cx = cw / 2, cy = ch / 2;
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            flameTongue(cr, cx + 16 * t * std::cos(a), cy + 16 * t * std::sin(a) + 10, 12,
                        22 * (1 - t) * (0.7 + 0.3 * (i % 2)), 0, hex(0xff4a08), hex(0xffe080), 1 - t * 0.8);
        }
        // Smoke taking over at the end.
        glow(cr, cx, cy - 6 * t, 20 * t, hex(0x3a3030), 0.5 * t * (1 - t));
    });
    addSheet(c, "illusionist_ripple.png", 96, 96, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double t = static_cast<double>(f) / (n - 1);
        const Rgb col = classColor(kIllusionist);
        for (int k = 0; k < 3; ++k) {
            // Ring k starts 0.18 after the one before and is skipped until then. At t = 1 the
            // first has faded out, while the other two still have about 0.16 and 0.32 opacity.
            const double tk = t - k * 0.18;
            if (tk > 0) {
                ring(cr, cw / 2, ch / 2, 8 + 38 * smooth(tk), 4 - 2 * tk, lighter(col, 0.3 + 0.2 * k), 0.9 * (1 - tk));
            }
        }
        glow(cr, cw / 2, ch / 2, 24 * (1 - t), lighter(col, 0.6), 0.6 * (1 - t));
    });
    // Dreameater beam: a horizontal bolt, 92 px wide frames stretched along the column or row.
    addSheet(c, "dreameater_beam.png", 92, 32, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double t = progressOf(f, n);
        const Rgb col = classColor(kDreameater);
        const double thick = 4 + 8 * t;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, ch / 2 - thick, 0, ch / 2 + thick);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 0, ch / 2 - thick, cw, thick * 2);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_new_path(cr);
        // The bound is the sheet's cell width written out, and steps of 4 land on it exactly; a
        // new width must be changed here as well. Adding f, not t, moves the wave one radian per
        // frame whatever the frame count.
        for (int x = 0; x <= 92; x += 4) {
            cairo_line_to(cr, x, ch / 2 + std::sin(x * 0.25 + f) * thick * 0.6);
        }
        strokeLine(cr, lighter(col, 0.5), 1.2, 0.8);
    });
    addSheet(c, "dreameater_stasis_transition.png", 92, 32, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double t = progressOf(f, n);
        const Rgb col = classColor(kDreameater);
        const double thick = 12 * (1 - t) + 2;
        cairo_rectangle(cr, 0, ch / 2 - thick / 2, cw, thick);
        setColor(cr, lighter(col, 0.7), 0.9 * (1 - t));
        cairo_fill(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            for (int x = 0; x <= 92; x += 2) {
                cairo_line_to(cr, x, ch / 2 + std::sin(x * 0.14 + k * 2.1) * (4 + 10 * t));
            }
            strokeLine(cr, lighter(col, 0.3), 1.5, 0.4 + 0.5 * t);
        }
    });
    addSheet(c, "dreameater_stasis.png", 32, 24, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double ph = phaseOf(f, n);
        const Rgb col = classColor(kDreameater);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, ch);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, col.r, col.g, col.b, 0.45 + 0.1 * std::sin(ph));
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 0, 0, cw, ch);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            for (int x = 0; x <= 32; ++x) {
                // One full wave spans the 32 px cell, so the strands meet when cells are laid side
                // by side. 2.09 is close to a third of a turn and spaces the three evenly.
                cairo_line_to(cr, x, ch / 2 + std::sin(x / 32.0 * 2 * kPi + ph + k * 2.09) * (ch * 0.3));
            }
            strokeLine(cr, lighter(col, 0.5), 1.0, 0.7);
        }
        // Motes rising through the field.
        for (int k = 0; k < 3; ++k) {
            // A mote climbs one cell height per loop and fmod brings it back in at the bottom.
            // With ch = 24, mote 1 starts at fmod(32, 24) = 8 and is at 20 halfway through.
            const double y = std::fmod(ch - (ph / (2 * kPi)) * ch + k * ch / 3, ch);
            glow(cr, 5 + k * 11, y, 2.5, {1, 1, 1}, 0.8);
        }
    });
    addPicture(c, "dreameater_beam_cap.png", Kind::Texture, 32, 32, [](Canvas& k) {
        orb(k.cr, 32, classColor(kDreameater), 0.9);
        sparkle(k.cr, 16, 16, 14, 0.7);
    });
    addSheet(c, "alchemist_hole.png", 46, 46, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double t = progressOf(f, n);
        paintPixels(cr, 46, 46, [t](int x, int y) {
            const double v = dissolveField(x + 0.5, y + 0.5, 46);
            // The edge is centred where the field equals 1.05 t, and the argument goes from 0 to 1
            // within 0.04 on either side. At t = 1 that band starts at 1.01, so the corners clear
            // as well, given noise of at most 1.
            const double a = smooth((v - t * 1.05 + 0.04) / 0.08);
            return Rgba{1, 1, 1, a};
        });
    });
    addSheet(c, "alchemist_holeborder.png", 46, 46, [](cairo_t* cr, int f, int n, double cw, double ch) {
        const double t = progressOf(f, n);
        const Rgb col = classColor(kAlchemist);
        paintPixels(cr, 46, 46, [t, col](int x, int y) {
            const double v = dissolveField(x + 0.5, y + 0.5, 46);
            const double d = std::fabs(v - (t * 1.05 - 0.04 + 0.04));
            // Frame 0 is forced clear, since low field values near the middle would otherwise
            // count as close to the edge. Later the line fades linearly: d = 0.035 gives 0.5.
            const double a = t <= 0 ? 0 : std::max(0.0, 1 - d / 0.07);
            return Rgba{lighter(col, a * 0.5).r, lighter(col, a * 0.5).g, lighter(col, a * 0.5).b, a};
        });
    });
    addPicture(c, "alchemist_acid_drop_02.png", Kind::Texture, 16, 24, [](Canvas& k) {
        // The drop is centred on 12 in a 24-unit box; shifting the box by -4 puts it on 8, the
        // middle of the 16 px picture.
        inBox(k.cr, -4, 0, 24, 24,
              [](cairo_t* cr) { paintEmblem(cr, Emblem::Drop, 12, 12, 20, classColor(kAlchemist)); });
    });
    addPicture(c, "alchemist_orb.png", Kind::Texture, 24, 24,
               [](Canvas& k) { orb(k.cr, 24, classColor(kAlchemist), 0.9); });
    addPicture(c, "alchemist_orb_blur.png", Kind::Texture, 32, 32,
               [](Canvas& k) { glow(k.cr, 16, 16, 16, classColor(kAlchemist), 0.6); });
    addPicture(c, "timestopper_whisp.png", Kind::Texture, 8, 64, [](Canvas& k) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 64);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.95, 0.9, 0.7, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_pattern_t* q = cairo_pattern_create_linear(0, 0, 8, 0);
        cairo_pattern_add_color_stop_rgba(q, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(q, 0.5, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(q, 1, 0, 0, 0, 0);
        cairo_set_source(k.cr, p);
        // cairo_mask multiplies the source's alpha by q's, so the streak fades lengthways and
        // sideways: (4, 32) gives 0.8 and (2, 32) gives 0.4. q's black is ignored. The context
        // holds its own reference to the source, so both patterns can be released afterwards.
        cairo_mask(k.cr, q);
        cairo_pattern_destroy(p);
        cairo_pattern_destroy(q);
    });
    addPicture(c, "strategist_particle.png", Kind::Texture, 16, 16, [](Canvas& k) {
        glow(k.cr, 8, 8, 8, classColor(kStrategist), 0.9);
        sparkle(k.cr, 8, 8, 7, 0.9);
    });
    addPicture(c, "illusionist_mote2.png", Kind::Texture, 16, 16,
               [](Canvas& k) { glow(k.cr, 8, 8, 8, lighter(classColor(kIllusionist), 0.3), 0.9); });
    addPicture(c, "illusionist_firefly.png", Kind::Texture, 16, 16, [](Canvas& k) {
        glow(k.cr, 8, 8, 8, hex(0xd8ff7a), 0.7);
        glow(k.cr, 8, 8, 3, {1, 1, 0.9}, 1.0);
    });
    addPicture(c, "dot_particle.png", Kind::Texture, 16, 16, [](Canvas& k) { glow(k.cr, 8, 8, 8, {1, 1, 1}, 0.9); });
    addPicture(c, "generic_orb.png", Kind::Texture, 24, 24, [](Canvas& k) { orb(k.cr, 24, {1, 1, 1}, 0.9); });
    addPicture(c, "resource_orb_blur.png", Kind::Texture, 32, 32, [](Canvas& k) {
        glow(k.cr, 16, 16, 16, {1, 1, 1}, 0.55);
    });
    addPicture(c, "resource_orb_glow.png", Kind::Texture, 48, 48, [](Canvas& k) {
        glow(k.cr, 24, 24, 24, {1, 1, 1}, 0.5);
    });
    addPicture(c, "damage_orb.png", Kind::Texture, 24, 24, [](Canvas& k) { orb(k.cr, 24, hex(0xff3b2a), 0.9); });
    addPicture(c, "damage_orb_glow.png", Kind::Texture, 48, 48,
               [](Canvas& k) { glow(k.cr, 24, 24, 24, hex(0xff3b2a), 0.5); });
    addPicture(c, "resource_icon_pulse_top.png", Kind::Texture, 64, 64, [](Canvas& k) {
        // Radius 24 plus width 7 ends at 31, just inside the 32 px from centre to edge.
        ring(k.cr, 32, 32, 24, 7, {1, 1, 1}, 0.8);
        glow(k.cr, 32, 32, 32, {1, 1, 1}, 0.35);
    });
}

} // namespace resgen

// Drawing helpers of the data generator: anti-aliased shapes, gradients, glows and FreeType text
// on a floating-point canvas, and the ways a canvas becomes a picture file of the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct BITMAP;

// A colour with straight (not premultiplied) alpha; channels 0..1.
struct Rgba {
    float r, g, b, a;
};

Rgba rgb_hex(uint32_t rrggbb, float alpha = 1.0f);
Rgba rgba_mix(const Rgba &x, const Rgba &y, float t); // t 0 gives x, 1 gives y
Rgba rgba_scale(const Rgba &c, float k);              // colour times k, alpha kept
Rgba rgba_lighten(const Rgba &c, float t);            // towards white by t
float clamp01(float v);
float smoothstep01(float e0, float e1, float x);

// A picture being drawn: premultiplied RGBA per pixel, composed with "over".
struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<float> px; // 4 floats per pixel: r*a, g*a, b*a, a
};

Canvas canvas_make(int w, int h);
Rgba canvas_get(const Canvas &c, int x, int y); // straight colour
// Puts colour over the pixel with extra coverage cov (0..1).
void canvas_blend(Canvas &c, int x, int y, const Rgba &colour, float cov);
// Draws src over dst with its top-left at (ox, oy).
void canvas_draw(Canvas &dst, const Canvas &src, int ox, int oy);

// Shapes are signed distances in pixels (negative inside); paints give the colour at a point.
// Coordinates are continuous: pixel (x, y) covers x..x+1, its centre is x + 0.5.
using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

Sdf sdf_circle(float cx, float cy, float r);
Sdf sdf_ellipse(float cx, float cy, float rx, float ry);
Sdf sdf_box(float x0, float y0, float x1, float y1, float radius = 0.0f);  // rounded rectangle
Sdf sdf_segment(float ax, float ay, float bx, float by, float half_width); // a capsule
Sdf sdf_polygon(std::vector<float> xy); // x0,y0,x1,y1,... any simple polygon
Sdf sdf_star(float cx, float cy, float r_out, float r_in, int points, float turn = 0.0f);
Sdf sdf_ring(const Sdf &s, float half_width); // the outline band of a shape
Sdf sdf_union(const Sdf &a, const Sdf &b);
Sdf sdf_intersect(const Sdf &a, const Sdf &b);
Sdf sdf_subtract(const Sdf &a, const Sdf &b);
Sdf sdf_grow(const Sdf &s, float d); // positive d grows the shape
Sdf sdf_transform(const Sdf &s, float cx, float cy, float angle, float scale = 1.0f); // rotate about (cx,cy)

Paint paint_solid(const Rgba &c);
// Linear gradient from colour a at (x0,y0) to b at (x1,y1), clamped beyond.
Paint paint_linear(float x0, float y0, const Rgba &a, float x1, float y1, const Rgba &b);
// Several stops (position 0..1, colour) along the line.
Paint paint_linear_stops(float x0, float y0, float x1, float y1, std::vector<std::pair<float, Rgba>> stops);
// Radial gradient: colour a at the centre to b at radius r.
Paint paint_radial(float cx, float cy, float r, const Rgba &a, const Rgba &b);
Paint paint_radial_stops(float cx, float cy, float r, std::vector<std::pair<float, Rgba>> stops);

// Fills a shape with anti-aliased edges (coverage from the distance at the pixel centre, 4 x 4
// samples near edges where the distance is unreliable).
void canvas_fill(Canvas &c, const Sdf &shape, const Paint &paint);
// A soft glow around a shape: full colour inside, fading out over radius pixels.
void canvas_glow(Canvas &c, const Sdf &shape, const Rgba &colour, float radius);
// A lit sphere: base colour, light from the upper left, a specular spot and a darker rim.
void canvas_sphere(Canvas &c, float cx, float cy, float r, const Rgba &base, float shine = 1.0f);

// Coverage masks (text, strokes): one float 0..1 per pixel.
struct Mask {
    int w = 0;
    int h = 0;
    std::vector<float> v;
};
Mask mask_make(int w, int h);
float mask_get(const Mask &m, int x, int y); // 0 outside
// Grows a mask by radius pixels (round pen), for outlines and shadows.
Mask mask_dilate(const Mask &m, float radius);
Mask mask_blur(const Mask &m, int radius); // box blur, twice
void canvas_fill_mask(Canvas &c, const Mask &m, int ox, int oy, const Paint &paint);

// FreeType text. Fonts are opened once and cached by path; the bundled Debian font is the default.
extern const char *const DRAW_FONT_BOLD;
struct GlyphImage {
    Mask mask;    // coverage
    int left = 0; // from the pen to the mask's left edge
    int top = 0;  // from the baseline up to the mask's top edge
    float advance = 0;
};
// Renders one character at a pixel size; returns 0 when the font cannot be opened.
int text_glyph(const char *font_path, float pixel_size, int code, GlyphImage &out);
// Line metrics at a pixel size: ascender and descender (positive below), in pixels.
int text_metrics(const char *font_path, float pixel_size, float &ascender, float &descender);
// Renders a line of text into a mask with the baseline at row `baseline`; the mask is
// exactly as wide as the text's advance plus pad on each side. letter_spacing is added per glyph.
Mask text_line(const char *font_path, float pixel_size, const std::string &text, int &baseline, int pad = 0,
               float letter_spacing = 0.0f);
float text_width(const char *font_path, float pixel_size, const std::string &text,
                 float letter_spacing = 0.0f);
// The bounding box of a mask's covered pixels; 0 when the mask is empty.
int mask_bounds(const Mask &m, int &x0, int &y0, int &x1, int &y1);
// Draws a line of text with the middle of its ink at (cx, cy): first an outline of width
// outline_w (none when 0), then the letters filled with paint.
void canvas_text(Canvas &c, const char *font_path, float pixel_size, const std::string &text, float cx,
                 float cy, const Paint &fill, const Rgba &outline, float outline_w,
                 float letter_spacing = 0.0f);

// Turning a canvas into a 32-bit picture (layout 0x00RRGGBB, created with create_bitmap_ex).
// A sprite: pixels covered less than cut are magenta (transparent); partly covered edge pixels
// are composed over the matte colour (the sprite's own dark outline), never over magenta.
BITMAP *canvas_to_sprite(const Canvas &c, const Rgba &matte, float cut = 0.3f);
// A strength picture for tinted drawing: grey level = the red channel as composed over black;
// pixels that round to 0 are exactly 0, so they draw nothing.
BITMAP *canvas_to_strength(const Canvas &c);
// An opaque picture: the canvas over a background colour.
BITMAP *canvas_to_opaque(const Canvas &c, const Rgba &background);

// Writes a 32-bit picture as an uncompressed 32 bits-per-pixel BMP; 1 on success.
int save_bmp32(const std::string &path, BITMAP *bmp);
// Makes the folders and writes out_dir/relative; destroys bmp; 1 on success (logs a failure).
int write_picture(const std::string &out_dir, const std::string &relative, BITMAP *bmp);
// Writes raw bytes to out_dir/relative, making its folders.
int write_bytes(const std::string &out_dir, const std::string &relative, const std::vector<uint8_t> &bytes);

// The one translation unit that compiles the bodies of the header-only stb libraries the desktop uses.
// The full rectangle packer goes in before the font code: without it stb_truetype packs with a small
// private packer whose context has another layout, and ImGui, which calls the same stbtt and stbrp
// functions with the full packer's context, divides by zero when it builds its font atlas.
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

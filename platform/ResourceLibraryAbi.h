/*
 * The contract between the program and its resource-only libraries: the
 * language library ("Dizionario\Languages.dll") and the picture library
 * ("ConfigBase.dll"). Both export, with C linkage, only what is listed here.
 *
 * Language library:
 *   _MaxLanguages(count)  fills the number of languages (the program uses the
 *                         low byte, as a signed number);
 *   _MaxStrings(count)    fills the number of texts per language;
 *   VqpLoadString(id)     text `id` of the string table as UTF-8, or null when
 *                         the table has no such text; text N of language L is
 *                         id L * texts per language + N. The text stays valid
 *                         while the library is loaded.
 *
 * Picture library:
 *   VqpLoadPicture(kind, id, picture)  fills `picture` and returns 1 when the
 *                         library holds picture `id` of that kind, else 0.
 *                         Pixels are 8-bit red, green, blue, alpha (straight,
 *                         not premultiplied), rows top to bottom, no padding;
 *                         they stay valid while the library is loaded.
 */
#ifndef VQP_RESOURCE_LIBRARY_ABI_H
#define VQP_RESOURCE_LIBRARY_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TMaxLanguages)(int32_t* count);
typedef void (*TMaxStrings)(int32_t* count);
typedef const char* (*TVqpLoadString)(uint32_t id);

enum { VQP_PICTURE_BITMAP = 1, VQP_PICTURE_ICON = 2 };

typedef struct VqpPicture {
    uint32_t width;
    uint32_t height;
    const uint8_t* rgba;
} VqpPicture;

typedef int (*TVqpLoadPicture)(uint32_t kind, uint32_t id, VqpPicture* picture);

#ifdef __cplusplus
}
#endif

#endif

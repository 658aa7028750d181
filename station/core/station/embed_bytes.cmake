# Writes the bytes of INPUT into OUTPUT as a C++ array named SYMBOL.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}.\n#include \"builtin_masks.h\"\n\nnamespace mirandol {\n\nconst unsigned char ${SYMBOL}[${size}] = {\n${bytes}};\nconst std::size_t ${SYMBOL}Size = ${size};\n\n}  // namespace mirandol\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})

# Writes the text of INPUT into OUTPUT as a C++ string view named SYMBOL in
# namespace NAMESPACE.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}.\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n\nextern const std::string_view ${SYMBOL};\nconst std::string_view ${SYMBOL} = R\"mirandol(${text})mirandol\";\n\n}\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})

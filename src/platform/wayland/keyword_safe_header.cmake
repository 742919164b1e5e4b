# Rewrites a generated client header for C++: the layer shell names a parameter
# `namespace`, which is a keyword there.
file(READ ${HEADER} text)
string(REGEX REPLACE "([ *])namespace([,)])" "\\1name_space\\2" text "${text}")
file(WRITE ${HEADER} "${text}")

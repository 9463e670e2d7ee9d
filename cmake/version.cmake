# The one place the version is set: both builds take it from here, and the
# programs, the packages and the About box show it through tvaro_version.h.
set(TVARO_VERSION 1.0.0)

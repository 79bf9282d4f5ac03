# `make package`: a Debian package of the installation, made by CPack's DEB generator.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TALO 개발팀")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BMP workbench that charts red, green and blue counts")
# Each line of the long description is shown indented by one space: at most 79 wide.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "TALO opens Windows BMP files, shows the picture and paints the\n"
  "histograms of its red, green and blue values as bar charts; its user\n"
  "interface is Korean. talo-image, the command-line companion, converts\n"
  "between BMP, PNG and RAW, prints histograms and their statistics, and\n"
  "describes image files. The Python module talo gives numpy the same\n"
  "readers, counts and conversions.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TALO developers <maintainers@talo.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the Korean font is found only at run time, so
# it is named. Qt's own translations only translate Qt's dialogs and buttons: the
# program works without them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Python module is for the Python it was built against, and works on numpy arrays.
if(TARGET talo_python)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CPACK_DEBIAN_PACKAGE_RECOMMENDS}, ${TALO_PYTHON_DEPENDS}, python3-numpy")
endif()

include(CPack)

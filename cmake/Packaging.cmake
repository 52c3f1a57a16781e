# Installed as on the workshop PC: the programs and the libraries they load
# side by side in one folder (a bare library name is found next to the
# program), the programs also on the PATH. `cpack -G DEB` in the build folder
# packs what `cmake --install` lays out into vqp418_<version>_<arch>.deb.
include(GNUInstallDirs)

# The programs' private folder: the dynamic linker never searches it, so it
# is no multiarch library folder and stays lib/vqp418 whatever the prefix.
set(VQP_INSTALL_DIR lib/vqp418)
set(VQP_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vqp418)
set(VQP_METAINFO_ID it.qor.vqp418)

set(VQP_PACKAGE_MAINTAINER "VQP418 developers <vqp418@qor.example>"
    CACHE STRING "The Debian package's Maintainer line")
set(VQP_HOMEPAGE "https://vqp418.qor.example/"
    CACHE STRING "The project's web page, with the screenshots under screenshots/")

# vqp_install_program(TARGET): the program in the private folder and a
# relative link to it on the PATH, so the package can be unpacked anywhere.
function(vqp_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${VQP_INSTALL_DIR})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${VQP_INSTALL_DIR}/${target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")")
endfunction()

# vqp_gzip_file(TARGET SOURCE DESTINATION): SOURCE compressed at build time
# the way Debian keeps documentation (best compression, no time stamp, so
# the same source gives the same bytes), installed into DESTINATION.
function(vqp_gzip_file target source destination)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/gz/${name})
  add_custom_command(OUTPUT ${copy}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                     COMMAND gzip -9nf ${copy}
                     DEPENDS ${source}
                     VERBATIM)
  target_sources(${target} PRIVATE ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vqp418)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VQP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VQP_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/WithoutLdconfig.cmake)
# The windows ask for Arial and Bookman Old Style: fontconfig gives them
# Liberation Sans and URW Bookman, which keep their metrics, so texts fit.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-urw-base35")
# The first line is the synopsis; CPack indents the rest and turns the empty
# line into the paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"configuration tool for the VQP418 lambda-probe interface ECU
A workshop technician uses vqp418 to configure the VQP418 lambda-probe
interface control unit fitted to gas-converted vehicles: connect to the ECU
and check its identity, read and edit its whole configuration with live
values, a live chart and a datalog, and save and load encrypted
configuration files, with restore points of what the ECU held.

vqp418-cli drives the same core from scripts and a terminal, and
vqp418-maps edits the ECU's actuator map. The link library installed with
them simulates the ECU, so the programs run without hardware; a workshop
puts its own link library in its place, as
/usr/share/doc/vqp418/README.md.gz says.
")
include(CPack)

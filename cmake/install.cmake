# What `cmake --install` (and `make install`) puts under the prefix, in the
# GNU directories: the programs, the kit under its DOS names, the post office
# stand-ins apart from it, the manual pages, the documentation and the example
# systemd units. Every installed program is stripped.
#
#   bin/                         ccpo mhsim zvtool; zvccin and zvccmail link to the kit
#   libexec/pellam-ccmail/kit/   ZVCCIN.EXE ZVCCMAIL.EXE ZVCCMAIL.HLP
#   libexec/pellam-ccmail/standins/   IMPORT.EXE EXPORT.EXE (ccpo), README
#   share/man/man1, man8         ccpo.1 mhsim.1; zvccin.8 zvccmail.8 zvtool.8
#   share/doc/pellam-ccmail/     README.md, docs/, examples/systemd/
#
# zvccin and zvccmail in bin/ are links into the kit because the configuration
# program installs a gateway from the directory its own file is in.
set(CMAKE_INSTALL_DOCDIR "share/doc/pellam-ccmail" CACHE PATH "documentation directory")
include(GNUInstallDirs)

set(ZV_KIT_DIR "${CMAKE_INSTALL_LIBEXECDIR}/pellam-ccmail/kit")
set(ZV_STANDIN_DIR "${CMAKE_INSTALL_LIBEXECDIR}/pellam-ccmail/standins")

# Installed paths are relative to the prefix, which `cmake --install --prefix`
# may change; the install-time code below therefore joins them to the prefix
# it is given then.
set(zv_strip "")
macro(zv_install_program target dir name)
    if(TARGET ${target})
        install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${dir} RENAME ${name})
        list(APPEND zv_strip "${dir}/${name}")
    endif()
endmacro()

zv_install_program(ccpo ${CMAKE_INSTALL_BINDIR} ccpo)
zv_install_program(mhsim ${CMAKE_INSTALL_BINDIR} mhsim)
zv_install_program(zvtool ${CMAKE_INSTALL_BINDIR} zvtool)
zv_install_program(zvccin ${ZV_KIT_DIR} ZVCCIN.EXE)
zv_install_program(zvccmail ${ZV_KIT_DIR} ZVCCMAIL.EXE)
install(FILES ${CMAKE_SOURCE_DIR}/config/ZVCCMAIL.HLP DESTINATION ${ZV_KIT_DIR})
zv_install_program(ccpo ${ZV_STANDIN_DIR} IMPORT.EXE)
zv_install_program(ccpo ${ZV_STANDIN_DIR} EXPORT.EXE)
install(FILES ${CMAKE_SOURCE_DIR}/examples/standins-README RENAME README
        DESTINATION ${ZV_STANDIN_DIR})

if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR ZV_SANITIZE)
    install(CODE "message(WARNING \"Installing a ${CMAKE_BUILD_TYPE} build\
 (ZV_SANITIZE=${ZV_SANITIZE}): the installed kit is not optimised\")")
endif()

install(CODE "
    function(zv_installed_path out path)
        if(IS_ABSOLUTE \"\${path}\")
            set(\${out} \"\$ENV{DESTDIR}\${path}\" PARENT_SCOPE)
        else()
            set(\${out} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${path}\" PARENT_SCOPE)
        endif()
    endfunction()
    foreach(file ${zv_strip})
        zv_installed_path(path \"\${file}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${path}\" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"cannot strip \${path}\")
        endif()
    endforeach()
    zv_installed_path(bindir \"${CMAKE_INSTALL_BINDIR}\")
    zv_installed_path(kitdir \"${ZV_KIT_DIR}\")
    file(RELATIVE_PATH kit \"\${bindir}\" \"\${kitdir}\")
    foreach(link zvccin:ZVCCIN.EXE zvccmail:ZVCCMAIL.EXE)
        string(REPLACE \":\" \";\" parts \"\${link}\")
        list(GET parts 0 name)
        list(GET parts 1 target)
        message(STATUS \"Installing: \${bindir}/\${name} -> \${kit}/\${target}\")
        file(REMOVE \"\${bindir}/\${name}\")
        file(CREATE_LINK \"\${kit}/\${target}\" \"\${bindir}/\${name}\" SYMBOLIC)
    endforeach()
")

# Manual pages.
install(FILES ${CMAKE_SOURCE_DIR}/man/ccpo.1 ${CMAKE_SOURCE_DIR}/man/mhsim.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/man/zvccin.8 ${CMAKE_SOURCE_DIR}/man/zvccmail.8
              ${CMAKE_SOURCE_DIR}/man/zvtool.8
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)

# Documentation and the example units; the service names the installed zvccin.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md")
install(FILES ${CMAKE_SOURCE_DIR}/examples/systemd/pellam-ccmail@.timer
              ${CMAKE_SOURCE_DIR}/examples/systemd/CCMAIL.conf
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/systemd)
install(CODE "
    if(IS_ABSOLUTE \"${CMAKE_INSTALL_BINDIR}\")
        set(ZV_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    else()
        set(ZV_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    endif()
    if(IS_ABSOLUTE \"${CMAKE_INSTALL_DOCDIR}\")
        set(unitdir \"\$ENV{DESTDIR}${CMAKE_INSTALL_DOCDIR}/examples/systemd\")
    else()
        set(unitdir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/examples/systemd\")
    endif()
    message(STATUS \"Installing: \${unitdir}/pellam-ccmail@.service\")
    configure_file(\"${CMAKE_SOURCE_DIR}/examples/systemd/pellam-ccmail@.service.in\"
                   \"\${unitdir}/pellam-ccmail@.service\" @ONLY)
")

# Installs the build into a fresh prefix and checks that a desktop finds the editor there: the
# program, its application-menu entry and its icon in the hicolor theme; and what a package
# carries beside them: the software-centre metadata, the manual page, the copyright and changelog.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DVERSION=<x.y> [-DBINDIR=bin]
#         [-DDATADIR=share] [-DMANDIR=share/man] -P check_install.cmake
if(NOT BUILD_DIR OR NOT PREFIX OR NOT VERSION)
  message(FATAL_ERROR "give -DBUILD_DIR=<build folder>, -DPREFIX=<install folder> and -DVERSION")
endif()
if(NOT BINDIR)
  set(BINDIR bin)
endif()
if(NOT DATADIR)
  set(DATADIR share)
endif()
if(NOT MANDIR)
  set(MANDIR ${DATADIR}/man)
endif()
set(app_id io.github.ludwen.Ludwen)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()

function(require_file path)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()

# The program: it starts and, with no display to open a window on, says so.
set(program "${PREFIX}/${BINDIR}/ludwen")
require_file("${program}")
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "${program}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot open a window")
  message(FATAL_ERROR "the installed program did not run as the editor (${rc}): ${out}${err}")
endif()

# Without a display it still answers --version, on standard output.
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY "${program}" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "Ludwen ${VERSION}\n")
  message(FATAL_ERROR "the installed program's --version (${rc}): '${out}' ${err}")
endif()

# The application-menu entry.
set(entry "${PREFIX}/${DATADIR}/applications/${app_id}.desktop")
require_file("${entry}")
file(STRINGS "${entry}" lines)
list(GET lines 0 first)
if(NOT first STREQUAL "[Desktop Entry]")
  message(FATAL_ERROR "${entry} does not start with [Desktop Entry]")
endif()
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z]+)=(.*)$")
    set(key_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
foreach(pair "Type;Application" "Name;Ludwen" "Icon;ludwen" "Terminal;false")
  list(GET pair 0 key)
  list(GET pair 1 want)
  if(NOT "${key_${key}}" STREQUAL "${want}")
    message(FATAL_ERROR "${entry}: ${key} is '${key_${key}}', not '${want}'")
  endif()
endforeach()
# Open With: the file manager offers it for plain text and hands it every file chosen; the
# desktop reaches the running editor, or starts one, over the session bus.
if(NOT key_MimeType MATCHES "(^|;)text/plain;")
  message(FATAL_ERROR "${entry}: MimeType '${key_MimeType}' lacks text/plain")
endif()
if(NOT key_DBusActivatable STREQUAL "true")
  message(FATAL_ERROR "${entry}: DBusActivatable is '${key_DBusActivatable}', not 'true'")
endif()
if(NOT key_Exec MATCHES " %F$")
  message(FATAL_ERROR "${entry}: Exec '${key_Exec}' does not take the files chosen (%F)")
endif()
set(service "${PREFIX}/${DATADIR}/dbus-1/services/${app_id}.service")
require_file("${service}")
file(READ "${service}" text)
if(NOT text STREQUAL "[D-BUS Service]\nName=${app_id}\nExec=${program}\n")
  message(FATAL_ERROR "${service} does not start ${program} for ${app_id}:\n${text}")
endif()
if(NOT key_Categories MATCHES "(^|;)TextEditor;")
  message(FATAL_ERROR "${entry}: Categories '${key_Categories}' lacks TextEditor")
endif()
# Exec names the installed program, which a desktop finds on the PATH of the prefix's bin.
separate_arguments(exec UNIX_COMMAND "${key_Exec}")
list(GET exec 0 command)
if(NOT EXISTS "${PREFIX}/${BINDIR}/${command}")
  message(FATAL_ERROR "${entry}: Exec '${key_Exec}' names no installed program")
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate rejects ${entry}:\n${out}${err}")
  endif()
endif()

# The icon at each size, named as the entry names it, a PNG of the size of its theme folder.
foreach(size 256 128 64 48 32 16)
  set(icon "${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${key_Icon}.png")
  require_file("${icon}")
  file(READ "${icon}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${icon} is not a PNG file")
  endif()
  file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is ${width} x ${height}, not ${size} x ${size}")
  endif()
endforeach()

# The software-centre metadata: the same id as the entry it launches, and the licence.
set(metainfo "${PREFIX}/${DATADIR}/metainfo/${app_id}.metainfo.xml")
require_file("${metainfo}")
file(READ "${metainfo}" xml)
foreach(element "<id>${app_id}</id>"
                "<launchable type=\"desktop-id\">${app_id}.desktop</launchable>"
                "<project_license>GPL-3.0-or-later</project_license>" "<release version=\"${VERSION}\"")
  string(FIND "${xml}" "${element}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${metainfo} lacks ${element}")
  endif()
endforeach()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${metainfo}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "appstreamcli objects to ${metainfo}:\n${out}${err}")
  endif()
endif()

# Compressed text: the manual page and the changelog, each read through gzip.
function(read_gzipped path out)
  require_file("${path}")
  execute_process(COMMAND gzip -dc "${path}" RESULT_VARIABLE rc OUTPUT_VARIABLE text
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${path} is not gzip data: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
read_gzipped("${PREFIX}/${MANDIR}/man1/ludwen.1.gz" manual)
if(NOT manual MATCHES "^\\.TH LUDWEN 1 [^\n]*\"Ludwen ${VERSION}\"")
  message(FATAL_ERROR "the manual page does not start as the page of Ludwen ${VERSION}")
endif()
# The newest entry of the changelog is the version the program is built as.
read_gzipped("${PREFIX}/${DATADIR}/doc/ludwen/changelog.gz" changelog)
if(NOT changelog MATCHES "^ludwen \\(${VERSION}\\) ")
  string(REGEX MATCH "^[^\n]*" first "${changelog}")
  message(FATAL_ERROR "the changelog starts with '${first}', not an entry for ${VERSION}")
endif()
set(copyright "${PREFIX}/${DATADIR}/doc/ludwen/copyright")
require_file("${copyright}")
file(READ "${copyright}" text)
if(NOT text MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT text MATCHES "\nLicense: GPL-3.0-or-later\n")
  message(FATAL_ERROR "${copyright} is not a machine-readable copyright file under GPL-3.0-or-later")
endif()

message(STATUS "installed: ${program}, ${entry}, ${service}, the ${key_Icon} icon at 256, 128, 64, 48, 32 and 16 pixels, "
               "${metainfo}, the manual page, the copyright and the changelog")

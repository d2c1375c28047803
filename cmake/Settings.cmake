# Build settings shown in the banner and used by the update check. A packager sets the real
# host with -D...; the defaults use the reserved example host.
set(PROGRAM_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(CREDIT_TEXT "(c) Sprachsieb " CACHE STRING "Credit text of the banner, exactly 15 characters")
set(WEB_PAGE_ADDRESS "https://example.org/software/sprachsieb.html"
    CACHE STRING "Address of the program's web page")
set(VERSION_FILE_ADDRESS "https://example.org/software/woerter.version"
    CACHE STRING "Address of the version file fetched by the update check")

string(LENGTH "${CREDIT_TEXT}" _credit_length)
if(NOT _credit_length EQUAL 15)
  message(FATAL_ERROR "CREDIT_TEXT must be exactly 15 characters, \"${CREDIT_TEXT}\" has ${_credit_length}")
endif()

string(LENGTH "${WEB_PAGE_ADDRESS}" _web_length)
if(_web_length GREATER 48)
  message(FATAL_ERROR "WEB_PAGE_ADDRESS must be at most 48 characters (the update notice is 51 wide), it has ${_web_length}")
endif()
if(NOT WEB_PAGE_ADDRESS MATCHES "^[a-z]+://[^/]+/software/sprachsieb\\.html$")
  message(FATAL_ERROR "WEB_PAGE_ADDRESS must be an address whose path is /software/sprachsieb.html")
endif()

# The download command is run by the shell, so the address may hold only characters that the
# shell takes literally.
if(NOT VERSION_FILE_ADDRESS MATCHES "^[A-Za-z0-9._~:/@%+=,-]+$")
  message(FATAL_ERROR "VERSION_FILE_ADDRESS holds a character the shell treats specially: \"${VERSION_FILE_ADDRESS}\"")
endif()
if(NOT VERSION_FILE_ADDRESS MATCHES "^[a-z]+://[^/]*/software/woerter\\.version$")
  message(FATAL_ERROR "VERSION_FILE_ADDRESS must be an address whose path is /software/woerter.version")
endif()
foreach(_setting CREDIT_TEXT WEB_PAGE_ADDRESS)
  if("${${_setting}}" MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${_setting} must not hold a double quote or a backslash")
  endif()
endforeach()

# The browser build's libraries: static archives built from Debian's sources by
# scripts/web/build-libs, linked by path under the names the native build's find_package calls
# give, so nothing below the top-level CMakeLists.txt knows which build it is in.
if(NOT CARSPA_WEB_LIBS OR NOT EXISTS "${CARSPA_WEB_LIBS}/.complete")
    message(FATAL_ERROR "CARSPA_WEB_LIBS must name the prefix scripts/web/build-libs printed "
                        "(configure through `make web`)")
endif()

function(carspa_web_library target archive)
    set(path "${CARSPA_WEB_LIBS}/lib/${archive}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: rebuild the library cache (scripts/web/build-libs)")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${path}")
    if(ARGN)
        set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
    endif()
endfunction()

set(web_include "${CARSPA_WEB_LIBS}/include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include}")

carspa_web_library(SQLite::SQLite3 libsqlite3.a "${web_include}")
# <SDL.h>, as the native build includes it.
carspa_web_library(SDL2::SDL2 libSDL2.a "${web_include}/SDL2;${web_include}")
carspa_web_library(carspa_web_freetype libfreetype.a)
carspa_web_library(SDL2_image::SDL2_image libSDL2_image.a)
carspa_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a)
carspa_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
set_property(TARGET SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
set_property(TARGET SDL2_ttf::SDL2_ttf PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2 carspa_web_freetype)

carspa_web_library(GTest::gtest libgtest.a "${web_include}")
carspa_web_library(GTest::gtest_main libgtest_main.a)
carspa_web_library(GTest::gmock libgmock.a)
set_property(TARGET GTest::gtest_main GTest::gmock PROPERTY INTERFACE_LINK_LIBRARIES GTest::gtest)

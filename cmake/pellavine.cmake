# Shared build helpers: one static library per subsystem folder.

# pellavine_library(NAME DEPS...): builds every .cpp of the calling folder
# (main.cpp and *_tool.cpp excluded) into the static library NAME.
function(pellavine_library name)
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
    if(_sources)
        add_library(${name} STATIC ${_sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# Every subsystem library, for programs that link the whole game.
set(PELLAVINE_ALL_LIBS pv_game pv_editor pv_frontend pv_play pv_boards pv_saf pv_audio pv_frame pv_platform
    CACHE INTERNAL "")

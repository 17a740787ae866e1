# The hook programs: vantrel-hook, which a coding agent runs for each hook
# call, and vantrel-hook-statusline beside it for Claude Code's status line.
# The two are one program to the agents (the first hands the status line to
# the second, found in its own folder), so they are always built, shipped and
# staged together. They are made wherever the libraries they link are (the
# top CMakeLists.txt includes this file when the integrations are built): in
# a build without the tests and the demo, in a VANTREL_ONLY build that reaches
# the integrations, and in a host that embeds the checkout, where they are
# targets its build makes on demand (Vantrel::vantrel-hook, as in the
# installed package). Both land in the build folder's top.

# The hook program starts once per tool call of an agent, so its start-up is
# the agent's waiting time. It links the wire's side of the library and of that
# only what it calls. The three archives are named on their own, without the
# outside libraries the targets carry (ICU, OpenSSL, CLD2, the last linked even
# when unused): a call on the hook's road into one of them is a link error here,
# not a slower start for every agent. A static C++ runtime spares it loading and
# relocating libstdc++ at each start; dropping the runtime's unused sections and
# packing the relative relocations leave the loader little to do (none of this
# under the sanitizers, which want their own runtime).
set(hook_archives VantrelTransport VantrelAgents VantrelPlatform)
add_executable(vantrel-hook ${PROJECT_SOURCE_DIR}/examples/hook/main.cpp)
target_include_directories(vantrel-hook PRIVATE ${PROJECT_SOURCE_DIR})
foreach(archive ${hook_archives})
  target_link_libraries(vantrel-hook PRIVATE $<TARGET_FILE:${archive}>)
endforeach()
target_link_libraries(vantrel-hook PRIVATE nlohmann_json::nlohmann_json)
add_dependencies(vantrel-hook ${hook_archives})
target_link_options(vantrel-hook PRIVATE -Wl,--as-needed)
if(NOT VANTREL_SANITIZE AND NOT VANTREL_TSAN AND NOT VANTREL_FUZZ)
  target_link_options(vantrel-hook PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections
                      -Wl,-z,pack-relative-relocs)
endif()
# A static archive lends the linker a whole object at a time, and a unity batch
# is one object: the files on the hook's road compile on their own, so that
# what shares a batch with them (text, locale, digests) stays out.
set(hook_road
  VantrelCore/Platform/Base64.cpp VantrelCore/Platform/Date.cpp VantrelCore/Platform/Files.cpp
  VantrelCore/Platform/StoreFile.cpp VantrelCore/Platform/Log.cpp
  VantrelCore/Platform/Json.cpp VantrelCore/Platform/UuidText.cpp VantrelCore/Agents/TerminalInfo.cpp VantrelCore/Transport/AgentHooks.cpp
  VantrelCore/Transport/BridgeEnvelope.cpp VantrelCore/Transport/HookClient.cpp
  VantrelCore/Transport/HookDirective.cpp VantrelCore/Transport/SocketSupport.cpp)
list(TRANSFORM hook_road PREPEND ${PROJECT_SOURCE_DIR}/)
set_source_files_properties(${hook_road} TARGET_DIRECTORY ${hook_archives} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

add_executable(vantrel-hook-statusline ${PROJECT_SOURCE_DIR}/examples/statusline/main.cpp)
target_link_libraries(vantrel-hook-statusline PRIVATE VantrelIntegrations)
add_dependencies(vantrel-hook vantrel-hook-statusline)
set_target_properties(vantrel-hook vantrel-hook-statusline PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# A host reaches them by the names the installed package gives them.
add_executable(Vantrel::vantrel-hook ALIAS vantrel-hook)
add_executable(Vantrel::vantrel-hook-statusline ALIAS vantrel-hook-statusline)

# The integrations' tests stage the built pair into a temporary home folder and
# run what the installers wrote, as the agents do. Their program is made after
# this file is read, hence the deferred call.
function(vantrel_hook_program_for_tests)
  if(TARGET test-Integrations)
    add_dependencies(test-Integrations vantrel-hook)
    target_compile_definitions(test-Integrations PRIVATE VANTREL_HOOK_PROGRAM="$<TARGET_FILE:vantrel-hook>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vantrel_hook_program_for_tests)

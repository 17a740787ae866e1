# The libraries of VantrelCore and VantrelWidgets, bottom to top, and the
# edges between them. One folder is one library; a subsystem whose records are
# needed below its own services keeps them in a `Records/` sub-folder, which is
# a library of its own. A library may include its own headers and those of the
# libraries it lists here, and of what those list in turn; nothing else.
# Every edge points to a line above it, so the stack has no cycle.
#
# Read by the build (the top CMakeLists.txt, through cmake/VantrelLayers.cmake)
# and by the include check (scripts/CheckLayers.cmake); `vantrel_layer_links`
# names the outside libraries a layer links (found in cmake/VantrelDependencies.cmake).
# A library with no sources yet is an empty interface library that passes on
# its dependencies; its line reserves its place in the stack.
#
#               library        folder (under the repository)   depends on
vantrel_layer(Platform       VantrelCore/Platform)
vantrel_layer_links(Platform nlohmann_json::nlohmann_json ICU::uc ICU::i18n OpenSSL::Crypto Threads::Threads
                    CLD2::full)
# Coding-agent side: agents, git, sessions, policy, the bridge and its wire.
vantrel_layer(Agents         VantrelCore/Agents              Platform)
vantrel_layer(Git            VantrelCore/Git                 Platform)
# The desk's secret check, which the session records use on a first prompt.
vantrel_layer(DeskRecords    VantrelCore/Desk/Records        Platform)
vantrel_layer(Sessions       VantrelCore/Sessions            Agents Git DeskRecords)
vantrel_layer(Policy         VantrelCore/Policy              Agents)
vantrel_layer(Transport      VantrelCore/Transport           Agents)
vantrel_layer(Integrations   VantrelCore/Integrations        Transport Sessions)
vantrel_layer(Bridge         VantrelCore/Bridge              Integrations Policy)
# Meetings side (meetings, notes, calls, voices): records first, then the services.
vantrel_layer(CallRecords    VantrelCore/Calls/Records       Platform)
vantrel_layer(NotesRecords   VantrelCore/Notes/Records       CallRecords)
vantrel_layer(Meetings       VantrelCore/Meetings            NotesRecords)
vantrel_layer(Notes          VantrelCore/Notes               Meetings)
vantrel_layer(Calls          VantrelCore/Calls               Notes)
vantrel_layer(Voices         VantrelCore/Voices              Calls)
# App shell records that lower floors need.
vantrel_layer(ShellRecords   VantrelCore/Shell/Records       Agents)
vantrel_layer(Dictation      VantrelCore/Dictation           Voices ShellRecords)
vantrel_layer(Clipboard      VantrelCore/Clipboard           Meetings)
vantrel_layer(Desk           VantrelCore/Desk                Sessions Calls Clipboard)
vantrel_layer(MeetingStore   VantrelCore/Meetings/Store      Voices Desk)
# Mac readouts, art and the notch island.
vantrel_layer(Audio          VantrelCore/Audio               Platform)
vantrel_layer(Readouts       VantrelCore/Readouts            Audio)
vantrel_layer(Blobatar       VantrelCore/Blobatar            Platform)
vantrel_layer(Vavud          VantrelCore/Vavud               Agents)
vantrel_layer(Island         VantrelCore/Island              Readouts Blobatar Vavud Integrations Calls Clipboard)
# App shell and support services.
vantrel_layer(CrashReports   VantrelCore/CrashReports        ShellRecords)
vantrel_layer(UsageCounts    VantrelCore/UsageCounts         ShellRecords)
vantrel_layer(Shell          VantrelCore/Shell               Dictation Integrations CrashReports UsageCounts)
# The widget extension: its drawing kit, then the widgets.
vantrel_layer(WidgetKit      VantrelWidgets/Kit              Platform)
vantrel_layer_links(WidgetKit PkgConfig::Cairo PkgConfig::PangoCairo)
vantrel_layer(Widgets        VantrelWidgets                  WidgetKit Desk Vavud)

# The libraries the road tests (tests/Roads) link: the tops of the stack in
# VantrelCore/Layers.cmake. The test program links them (tests/CMakeLists.txt)
# and the include check lets the road tests include what they reach
# (scripts/CheckLayers.cmake); nothing else in tests/ gets this reach.
set(VANTREL_ROAD_LAYERS MeetingStore Widgets Shell Bridge)

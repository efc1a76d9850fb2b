# Tests of the toolbar and the setup dialogs, built into shell_ui_tests.
set(FERROW_SHELL_UI_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/SetupDialogsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarTest.cpp
)

# The toolbar, the setup dialogs and their commands, built into ferrow_shell.
set(FERROW_SHELL_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FileSpecsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSetupDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolItem.cpp
)

# The folders in the order in which they may use each other: each includes only from those before it.
# The core, the user interface and the tools all stand on the platform, and know nothing of each other.
set(PLATFORM_LAYERS platform/idl platform/system platform/com platform/xml platform/window platform/instruments)
set(CORE_LAYERS
    common core/infrastructure core/fdt core/devicemodel/parameters core/communication core/methods core/generated
    core/devicemodel/services core/controller)
set(GUI_LAYERS
    common gui/base gui/generic gui/views/common gui/views/configuration gui/views/dashboard gui/views/alarms
    gui/views/calibration gui/views/diagnostics gui/shell)
set(TOOLS_LAYERS tools/positioner tools/frame)

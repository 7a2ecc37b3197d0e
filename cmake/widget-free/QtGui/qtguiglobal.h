// Stand-in seen only by the widget-free targets (see vireo_widget_free in CMakeLists.txt).
#error "QtGui is not available here: the core library and vireoctl are widget-free"

# Precompiled headers. Nearly every file of the project spends most of its compile time parsing
# the same Qt and standard library headers (a typical widget file is 150,000 lines once they are
# in), so each larger target parses them once, into a precompiled header that its files start from.
# It roughly halves a cold build, which matters most on small CI machines.
#
# velmora_precompile(target core|gui|widgets [TEST]): the headers of that Qt level, and with TEST
# those of the test frameworks, precompiled for the target's C++ files. Targets of a few files
# gain nothing from it and are left alone. The headers are only a speed-up: every file still
# includes what it uses, and VELMORA_PCH=OFF builds without them.
option(VELMORA_PCH "Precompile the common Qt and standard headers of the larger targets" ON)

set(VELMORA_PCH_CORE
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <functional> <limits> <memory>
  <optional> <string> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QList> <QObject> <QString> <QStringList> <QTimer>)
set(VELMORA_PCH_GUI ${VELMORA_PCH_CORE}
  <QColor> <QFont> <QFontMetricsF> <QImage> <QPainter> <QPainterPath> <QRegion>)
set(VELMORA_PCH_WIDGETS ${VELMORA_PCH_GUI}
  <QAbstractButton> <QApplication> <QHBoxLayout> <QLabel> <QScrollArea> <QScrollBar>
  <QVBoxLayout> <QWidget>)
set(VELMORA_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)

function(velmora_precompile target level)
  if(NOT VELMORA_PCH)
    return()
  endif()
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  string(TOUPPER "${level}" _level)
  set(_headers ${VELMORA_PCH_${_level}})
  if(NOT _headers)
    message(FATAL_ERROR "velmora_precompile: unknown level '${level}'")
  endif()
  if(P_TEST)
    list(APPEND _headers ${VELMORA_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

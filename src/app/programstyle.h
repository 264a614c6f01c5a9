#pragma once

class QStyle;

namespace kvartix {

/**
 * The program's style: Fusion, drawn so that the start loads no image plugin and starts no
 * thread of Qt's thread pool. Its menu bar overflow button and group box frames are read as the
 * PNG pictures they are; its header sections and scroll bars are drawn in pieces small enough
 * to stay on the painting thread.
 */
QStyle *createProgramStyle();

} // namespace kvartix

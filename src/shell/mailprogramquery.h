#pragma once

#include <functional>

class QObject;

// Asks the desktop, without waiting for it, whether a program takes mailto links: whether its
// MIME database names an installed default handler for them. Opening such a link reports success
// even where nothing takes it, so the question is put first. answer runs once, on context's
// thread, unless context is gone by then.
void askDesktopForMailProgram(QObject *context, std::function<void(bool found)> answer);

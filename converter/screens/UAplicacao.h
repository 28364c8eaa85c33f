#pragma once
// The application object as the program's windows need it: its name, the
// Brazilian locale, and Qt's own Portuguese texts, so that the standard
// dialogs (files, folders, the buttons of message boxes, the context menus
// of text fields) speak the program's language.

class QApplication;

namespace UAplicacao {

// Names the application and loads the translations. Window captions are
// the windows' own: no application name is appended to them. Answers
// whether Qt's Portuguese translation was found (Debian's
// qt6-translations-l10n); without it the standard dialogs stay in English.
bool Prepara(QApplication& aplicacao);

}  // namespace UAplicacao

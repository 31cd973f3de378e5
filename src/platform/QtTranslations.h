#pragma once

class QCoreApplication;
class QTranslator;

// Installs Qt's own Simplified Chinese texts (standard buttons, file dialogs) into app, so they
// speak the language of the console's captions. Returns the translator, owned by app, or
// nullptr when the translations are not installed on this machine.
QTranslator* installQtTranslations(QCoreApplication& app);

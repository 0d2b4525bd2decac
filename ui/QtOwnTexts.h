#pragma once
// Qt's own texts (the Yes and No of a message box, a text box's menu) in the
// interface language, from the translations Qt ships ("qtbase_pl").

#include "model/Language.h"

#include <QTranslator>

namespace korvelin::ui {

class QtOwnTexts {
public:
    QtOwnTexts() = default;
    ~QtOwnTexts();
    QtOwnTexts(const QtOwnTexts&) = delete;
    QtOwnTexts& operator=(const QtOwnTexts&) = delete;

    // Polish: Qt's Polish texts, when installed; English or no language:
    // Qt's own English ones.
    void follow(Language language);

    // Qt's Polish texts are in use.
    bool polishInUse() const { return m_installed; }

private:
    QTranslator m_polish;
    bool m_loaded = false;
    bool m_installed = false;
};

} // namespace korvelin::ui

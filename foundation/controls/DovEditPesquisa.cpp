#include "foundation/controls/DovEditPesquisa.h"

#include "foundation/DovExceptions.h"
#include "foundation/controls/DovEdit.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

void ClearControl(QWidget* control) {
    if (auto* currency = qobject_cast<TDovCustomCurrencyEdit*>(control)) {
        currency->SetValue(0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->clear();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentIndex(-1);
    }
}

}  // namespace

TDovEditPesquisa::TDovEditPesquisa(TDovCustomEdit* owner) : FOwner(owner) {}

TDovEditPesquisa::~TDovEditPesquisa() = default;

void TDovEditPesquisa::LimpaResultados() {
    for (TFieldResult* result : {&Result1, &Result2, &Result3}) {
        if (result->FielTo) {
            ClearControl(result->FielTo);
        }
    }
}

bool TDovEditPesquisa::Localiza() {
    if ((Tabela.empty() && Select.empty()) || SysUtils::Trim(FOwner->Texto()).empty()) {
        return true;
    }
    throw DovException("Pesquisa de registros indisponível");
}

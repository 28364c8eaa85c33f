#pragma once
// The payables of the Vedas system: the import, which on a target without
// payables first leaves one expense type, 1 "DESPESAS", that every payable
// of the system points to; and the reader of an open row of its
// Parcelas_Pagar table, one document with one instalment.

#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UImportPagar.h"

#include <string>

class TImportadorContasPagarVedas : public TImportPagar {
    ROTINA_IMPORTACAO(TImportadorContasPagarVedas)
public:
    using TImportPagar::TImportPagar;

    // The registered pre-steps, then, while the target holds no payable,
    // the expense types made anew.
    void Iniciar() override;
    // Deletes every expense type and adds 1 "DESPESAS".
    void RecriaTiposDespesa();
    void AdicionaTipoDespesa(int id, const std::string& descricao);
};

class TPagarVedas : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TPagarVedas, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The expense type of every payable of the system.
    static int IdTipoDespesa() { return 1; }
};

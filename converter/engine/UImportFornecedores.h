#pragma once
// The suppliers import and the import of the suppliers' product codes.
// Each source row becomes one record through the implementation's reader;
// a row whose save fails is reported as "Fornecedor: <id> Mensagem: ..."
// resp. "Produto: <id> Mensagem: ...". A supplier whose source number the
// save could not keep (0) is noted with the number it got
// (UFornecedorVorn::Renumerado), for the rows that name it.

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportFornecedores : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportFornecedores)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Fornecedores"; }
    // The pre-steps, after the notes of the suppliers an earlier import
    // renumbered are forgotten.
    void Iniciar() override;
    // The suppliers' clean-up, with the payables and postings that hang on them.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

class TImportProdutoFornecedor : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportProdutoFornecedor)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Histósrico Produtos Fornecedor"; }
    // "DELETE FROM TEstProdutoFornecedor".
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

#pragma once
// The imports of sales history and service data: sellers, served objects,
// service orders and sales orders. Each source row becomes one target
// record through the implementation's reader (a descendant of Veredor's own
// record, made by the record's CreateOrigem); a row whose save fails is
// reported with the routine's prefix and the record's key ("Pedido Venda: 7
// Mensagem: ..."), and a failure while the reader fills the record passes
// unchanged. The records always insert: a second import without "Limpar
// registros" refuses every row on its key.

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportComissionado : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportComissionado)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Comissionado"; }
    // "DELETE FROM TVdaComissionado".
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

class TImportObjetos : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportObjetos)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Objeto OS"; }
    // "DELETE FROM TOrdemObjeto".
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

// Its conversion screen offers "Iniciar Id da OS em" (IniciarIdOS), the id
// the service-order readers number from.
class TImportOrdemServico : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportOrdemServico)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Ordem de Serviço"; }
    // The service orders, then the orders with what hangs on them.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

class TImportPedidoVenda : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportPedidoVenda)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Pedido de Venda"; }
    // The orders with their items, commissions and financial records.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

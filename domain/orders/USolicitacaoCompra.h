#pragma once
// A purchase request: one row of TEstSolicitacao (key Empresa and
// IdSolicitacao) asking for a quantity of a product, open ("A") until a
// purchase order serves it ("B"); pending is "P" and cancelled "C".

#include "foundation/DovActiveRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

// The letter of a request that stands for an order status: 0 "A", 1 "P",
// 4 "C", 5 "B"; "" for any other status.
std::string StatusSolicitacaoParaTexto(int status);

class TSolicitacaoCompra : public TActiveRecord {
    DOV_ACTIVE_RECORD(TSolicitacaoCompra, TActiveRecord)
public:
    static std::string GetTableName() { return "TEstSolicitacao"; }

    int32_t Empresa = 0;
    int32_t IdSolicitacao = 0;
    int32_t IdVendedor = 0;
    int32_t IdProduto = 0;
    double Quantidade = 1;
    TDateTime DataAtendimento;  // none while 0
    int32_t IdPedido = 0;
    std::string Descricao;
    std::string Observacao;
    std::string Status = "A";

    // Open, of quantity 1, of the current company.
    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing for 0 or the id held; the request of the current company, or
    // ERecordNotFound "Solicitação %d não encontrado !!!".
    void Load(int idSolicitacao) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // A new request takes the table's highest id plus one (drawn once more
    // on a collision) and is inserted; a loaded one is updated. A request
    // being deleted is cancelled ("C") instead while parameter
    // EstSolicitacaoCompraAutomatica is on, else its row is deleted.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;

    // Served by that purchase order: status "B" and the order's id, in
    // memory and in the request's row of the current company.
    void VinculaPedido(int32_t idPedido);

private:
    void gravaCampos(TQueryBuilder& builder);
};

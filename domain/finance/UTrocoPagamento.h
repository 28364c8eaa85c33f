#pragma once
// The change a payment gets back from the supplier: cash, cheques received,
// account postings, credit left with the supplier. Written into the
// payment's financial record with positive amounts.

#include "domain/finance/UCheque.h"
#include "domain/finance/UTroco.h"

#include <cstdint>
#include <memory>
#include <string>

class TFinanceiro;
class TPagamento;

class TTrocoPagamento : public TTroco {
    DOV_ACTIVE_RECORD(TTrocoPagamento, TTroco)
public:
    ~TTrocoPagamento() override;
    // The change of that operation (kind 2); DovException "Esperado
    // financeiro do tipo pagamento" when it is not a TPagamento.
    static std::unique_ptr<TTrocoPagamento> Create(TFinanceiro& financeiro);

    // Cheques received as change.
    TChequesRecebidos& ChequesRecebidos() const { return *FChequesRecebidos; }
    // The owner.
    TPagamento& GetPagamento() const;

    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // LancaDinheiro, LancaCheques, LancaContaFinanceira, LancaCredito
    // through the payment's AdicionaForma.
    bool Save() override;
    // "TROCO FORNECEDOR: " + IdFornecedor as 5 digits + "-" + NomeFornecedor.
    std::string GetHistorico() const override;
    // The base's total plus the received cheques.
    Currency GetValorTotal() const override;
    void LancaDinheiro() override;
    void LancaCheques() override;
    void LancaContaFinanceira() override;
    void LancaCredito() override;
    // The base's, then the received cheques cleared.
    void Limpa() override;

    // 1 when the payment runs through the cash register, else 25.
    uint8_t GetTipoMovimentoCheque() const;
    // The received cheques of the payment's record.
    void Carrega();

private:
    std::unique_ptr<TChequesRecebidos> FChequesRecebidos;
};

#pragma once
// A financial operation kind of the current company (table TCtaOperacao, key
// Empresa and IdOperacao): debit or credit, with the flags that tell the
// financial screens what the operation allows. The company is always the
// current one and is not kept in the record. An operation owns its
// predefined split over cost centres (rows of TCCUPredefinido under
// "IdCtaOperacao").

#include "domain/finance/UCentroCustoPredefinido.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class TOperacaoFinanceira : public TTableRecord<TOperacaoFinanceira> {
    DOV_ACTIVE_RECORD(TOperacaoFinanceira, TTableRecord<TOperacaoFinanceira>)
public:
    int32_t IdOperacao = 0;
    std::string Descricao;
    std::string DebitoCredito = "C";  // "D" or "C"
    uint8_t TipoOperacao = 0;
    bool PossuiConciliacao = false;
    bool Registradora = false;
    bool PossuiVencimento = false;
    bool PermiteAlterarCusto = false;
    bool PermiteAlterarTipoCusto = false;
    bool Colaborador = false;
    bool ImprimeRecibo = false;
    bool CustoPredefinido = false;
    bool Ativa = true;

    // Written by state, stamped with the acting user's name on every write;
    // a new operation draws the company's highest id plus one. Nothing is
    // validated.
    static const TRecordSchema<TOperacaoFinanceira>& Schema();

    ~TOperacaoFinanceira() override;

    // The id, the description, the kind and the eight flags; not Ativa.
    void AssignTo(TActiveRecord& dest) const override;
    // 0 clears the record (Limpa); the id already held does nothing;
    // otherwise the row of the current company, or ERecordNotFound
    // "Operação Financeira não encontrada!!!". The state is left as it was.
    void Load(int idOperacao) override;
    // Inserting or editing writes the row (a new id another writer took
    // meanwhile is drawn once more), then saves the split when it was made;
    // deleting deletes the split's rows, then the row; viewing writes
    // nothing.
    bool Save() override;
    // The id padded to three digits, "-", the description.
    std::string ToString() const override;

    // Id 0, no description, credit, kind 0, not of the register, of a
    // collaborator, reconciled or with a due date, active, the split (when
    // made) emptied; the cost and receipt flags keep their values.
    void Limpa();
    // Stores the id and, when the split was made, loads it for the id.
    void SetIdOperacao(int32_t id);

    // The split: made on first use and loaded for IdOperacao.
    TCustosPreDefinidos& CustosPreDefinidos();

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TCustosPreDefinidos> FCustosPreDefinidos;
};

#pragma once
// A person who earns commission on sales and services (a salesperson, a
// mechanic...), a row of TVdaComissionado.
//
// Commissioned sellers belong to the orders model, which sits above master
// data; the converter's stock movement writes the commissions of its items
// and lives below the orders model, so the record lives here, where both
// reach it. It holds what the item commissions need: the seller's identity,
// its commission base and kind, and its save.

#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <string>

// The seller's speciality (1 "VENDEDOR").
struct TEspecialidade {
    int32_t Id = 1;
    std::string Descricao = "VENDEDOR";
};

class TComissionado : public TActiveRecord {
    DOV_ACTIVE_RECORD(TComissionado, TActiveRecord)
public:
    int32_t Empresa = 0;
    int32_t IdComissionado = 0;
    std::string Nome;
    bool Ativo = true;
    TEspecialidade Especialidade;
    // 1 for a seller (speciality 1), 2 otherwise; item commissions set it
    // from their own row.
    uint8_t Tipo = 1;
    double Produto1 = 0;
    double Produto2 = 0;
    double Servico1 = 0;
    double Servico2 = 0;
    // Not stored with the seller: an item's commission sets it.
    Currency BaseComissao = Currency(100);
    bool RecebeComissaoPorProduto = false;
    bool RecebeComissaoPorServico = false;
    std::string Endereco;
    std::string Fone;
    bool UtilizaCaixa = false;
    bool Gerente = false;
    int32_t IdUsuarioVinculado = 0;
    int32_t IdGrupoComissao = 0;

    // Empresa: the current company; the other defaults above.
    void Initialize() override;
    // A new object holding a copy of other.
    static std::unique_ptr<TComissionado> CreateCopia(const TComissionado& other);
    // Every field, Empresa and IdComissionado included.
    void AssignTo(TActiveRecord& dest) const override;
    // New: refuses an active seller of the same company with the same
    // upper-cased name ("Já existe um comissionado com o nome \"X\" !!!"),
    // draws the next id of the company when it has none and inserts;
    // loaded: updates; marked for deletion: deletes.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;
    static std::string GetTableName() { return "TVdaComissionado"; }
    // "007 - ANA".
    std::string ToString() const override;
    // Id 0, seller speciality, no name, active, kind 1.
    virtual void Limpa();
};

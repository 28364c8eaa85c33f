#pragma once
// The operation under which a purchase invoice is received (TNFNOperacao):
// whether it moves physical and book stock, updates product costs and
// purchase statistics and adjusts PIS/COFINS by the product's group; and
// its tax rules (TNFNOperacaoTributacao), which give, per product-group
// purpose, ICMS kind and interstate flag, the CST and CFOP an incoming item
// takes. The invoice owns one operation; its items apply the rules.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TNaturezaOperacaoEnt;

// One tax rule of an operation: a row of TNFNOperacaoTributacao.
struct TTributacaoEntrada {
    int32_t IdOperacao = 0;
    // The product-group purpose, 1 Revenda to 11 Serviço de Comunicação.
    uint8_t IdGrupoTipo = 0;
    // The ICMS kind of an ICMS group, 0 Tributado to 14.
    uint8_t TipoICMS = 0;
    bool Interestadual = false;
    // The CST to apply; empty keeps the item's.
    std::string SituacaoTributaria;
    // The CFOP to apply; empty keeps the item's.
    std::string CFOP;

    static const TRecordSchema<TTributacaoEntrada>& Schema();
};

// The rules of one operation: the rows as they are stored, and the matrix
// the items look rules up in, one entry for every purpose (1-11), ICMS kind
// (0-14) and interstate flag (false, then true), 330 in all, each with the
// CST and CFOP of the first stored row of its key (empty when none).
class TTributacoesEntrada {
public:
    static constexpr uint8_t GrupoTipoMaximo = 11;
    static constexpr uint8_t TipoICMSMaximo = 14;
    static constexpr int EntradasMatriz = GrupoTipoMaximo * (TipoICMSMaximo + 1) * 2;

    // owner: the operation whose id the rules are saved under (not owned).
    explicit TTributacoesEntrada(TNaturezaOperacaoEnt* owner);
    ~TTributacoesEntrada();
    TTributacoesEntrada(const TTributacoesEntrada&) = delete;
    TTributacoesEntrada& operator=(const TTributacoesEntrada&) = delete;

    // Nothing when the matrix is built; else the stored rows of idOperacao
    // (in table order), then the matrix.
    void Carrega(int32_t idOperacao);
    // The first matrix entry of the key; none for purpose 0 or above 11 and
    // for an ICMS kind above 14. A key no row gave has empty CST and CFOP.
    TTributacaoEntrada* Localiza(uint8_t idGrupoTipo, uint8_t tipoICMS, bool interestadual);
    // Replaces the owner's rows with the whole matrix (330 rows, also those
    // with empty CST and CFOP).
    void Grava();
    // Drops the stored rows and the matrix.
    void Limpa();
    // Appends copies of source's stored rows and matrix.
    void AdicionaCopias(const TTributacoesEntrada& source);

    void SetOwner(TNaturezaOperacaoEnt* owner) { FOwner = owner; }
    TNaturezaOperacaoEnt* Owner() const { return FOwner; }

    const std::vector<std::unique_ptr<TTributacaoEntrada>>& Armazenadas() const { return FArmazenadas; }
    const std::vector<std::unique_ptr<TTributacaoEntrada>>& Matriz() const { return FMatriz; }

    // Builds the matrix again from the stored rows.
    void MontaMatriz();

private:
    TNaturezaOperacaoEnt* FOwner;
    std::vector<std::unique_ptr<TTributacaoEntrada>> FArmazenadas;
    std::vector<std::unique_ptr<TTributacaoEntrada>> FMatriz;
};

class TNaturezaOperacaoEnt : public TTableRecord<TNaturezaOperacaoEnt> {
    DOV_ACTIVE_RECORD(TNaturezaOperacaoEnt, TTableRecord<TNaturezaOperacaoEnt>)
public:
    ~TNaturezaOperacaoEnt() override;

    int32_t IdOperacao = 0;
    std::string Descricao;
    bool MovimentaEstoque = true;
    bool MovimentaEstoqueContabil = false;
    bool AtualizaCusto = true;
    bool AtualizaEstatistica = true;
    bool AjustarPisCofinsPeloGrupo = false;

    // The columns of TNFNOperacao; an INSERT adds the acting user's name.
    static const TRecordSchema<TNaturezaOperacaoEnt>& Schema();

    void Initialize() override;
    // Into dest (a TNaturezaOperacaoEnt): the seven fields, then dest's
    // rules become copies of these (dest owning them).
    void AssignTo(TActiveRecord& dest) const override;
    // The row by state (inserting draws a new IdOperacao, highest plus one),
    // then, unless deleting, the rules under IdOperacao. Answers the
    // validation's result.
    bool Save() override;
    // Nothing for the id held; else Limpa and, for an id above 0, its row,
    // or Exception "Operação de entrada não encontrada !!!" (the record
    // left cleared).
    void Load(int id) override;

    // IdOperacao 0, no description, no book stock, cost or statistics, no
    // rules; MovimentaEstoque and AjustarPisCofinsPeloGrupo keep their values.
    void Limpa();

    // The rules, read once for the operation held.
    TTributacoesEntrada& GetTributacoes();

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TTributacoesEntrada> FTributacoes;
};

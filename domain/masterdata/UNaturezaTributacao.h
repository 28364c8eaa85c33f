#pragma once
// The tax classification of a fiscal operation: for every item of an
// outgoing fiscal document, which ICMS situation (CST or CSOSN) and which
// CFOP the item gets. The answer depends on seven things: the document
// model (NF-e, NFC-e), the recipient's person kind (legal, natural,
// foreign), the seller's tax regime (normal, Simples Nacional), where the
// recipient is (same state, other state, abroad), the purpose of the
// product's group, the ICMS kind of the product's ICMS group and whether
// the recipient resells. An operation keeps, per company, the complete
// matrix of these combinations (TClassificacaoFiscal); only the entries
// that have both a situation and a CFOP are stored (TEstNaturezaTributacao).
//
// The stock-movement kinds and the negative-stock check that stock
// movements read come with this header (UNaturezaOperacaoIntf).

#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UNaturezaOperacaoIntf.h"
#include "foundation/DovInterfaces.h"
#include "foundation/DovTableRecord.h"
#include "platform/NFeTipos.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace UNaturezaTributacao {

// The recipient's person kind in a key.
constexpr uint8_t PessoaJuridica = 0;     // "J"
constexpr uint8_t PessoaFisica = 1;       // "F"
constexpr uint8_t PessoaEstrangeira = 2;  // "E"

}  // namespace UNaturezaTributacao

// Where the recipient is, by its stored letter: "E" abroad, "F" another
// state, any other letter (or none) the same state.
TDestinoOperacao StrToLocalDestinatario(std::string_view letra);
// doInterestadual "F", doExterior "E", anything else "D".
char LocalDestinatarioToChar(TDestinoOperacao valor);

// One entry of the matrix: a key and the situation and CFOP it gives.
class TNaturezaTributacao {
public:
    TRegTrib RegimeTributario = RTRegimeNormal;
    TModeloDF ModeloDF = moNFe;
    uint8_t TipoPessoa = UNaturezaTributacao::PessoaJuridica;
    TDestinoOperacao LocalDestinatario = doInterna;
    uint8_t IdGrupoTipo = 0;  // the purpose of the product's group
    bool Revendedor = false;
    TIcmsRec ICMS;            // the ICMS kind (part of the key) and the situation it gives

    // The CFOP holds at most four characters: a longer text is cut.
    const std::string& GetCFOP() const { return FCFOP; }
    void SetCFOP(std::string_view cfop);

    // Every field of other.
    void Copia(const TNaturezaTributacao& other) { *this = other; }

private:
    std::string FCFOP;
};

// Two entries of the same key: the same purpose, model, ICMS kind,
// destination, reseller flag and person kind, and, only when a is a legal
// person, the same regime (for natural and foreign persons the regime is no
// part of the key).
bool MesmaChave(const TNaturezaTributacao& a, const TNaturezaTributacao& b);

// The key an item looks its entry up by.
struct TChaveTributacao {
    TModeloDF ModeloDF = moNFe;
    uint8_t TipoPessoa = UNaturezaTributacao::PessoaJuridica;
    TRegTrib RegimeTributario = RTRegimeNormal;
    TDestinoOperacao LocalDestinatario = doInterna;
    uint8_t TipoICMS = 0;
    uint8_t IdGrupoTipo = 0;
    bool Revendedor = false;
};

// The entry answers the key (the regime compared only when the entry is a
// legal person).
bool MesmaChaveDeBusca(const TNaturezaTributacao& entrada, const TChaveTributacao& chave);

// "Reg: <regime> Class: <purpose> ICMS: <kind> Pessoa: <J|F> DFe: <model>
// Dest: <destination> Revenda: <S|N>", with the enumeration names of the
// regime, model and destination: what an item reports when its operation
// has no entry for it.
std::string DescreveClassificacao(const TChaveTributacao& chave);

// An owning list of entries, one per key.
class TClassificacoesICMS {
public:
    TClassificacoesICMS() = default;
    TClassificacoesICMS(const TClassificacoesICMS&) = delete;
    TClassificacoesICMS& operator=(const TClassificacoesICMS&) = delete;

    // Appends the entry and answers its index; when an entry of the same
    // key is there already, the new one is freed and -1 answered. The key
    // fields of an entry in the list are not changed afterwards.
    int Adiciona(std::unique_ptr<TNaturezaTributacao> entrada);
    bool Contem(const TNaturezaTributacao& entrada) const;
    // A copy of each of other's entries, through Adiciona.
    void Copia(const TClassificacoesICMS& other);
    // Exception "List index out of bounds (n)" outside 0 to Count - 1.
    TNaturezaTributacao* GetItem(int index) const;
    int Count() const { return int(FItens.size()); }
    void Limpa();

    // The entry that answers the key; nullptr when none does.
    TNaturezaTributacao* Procura(const TChaveTributacao& chave) const;

private:
    std::vector<std::unique_ptr<TNaturezaTributacao>> FItens;
    std::unordered_map<uint64_t, int> FIndice;  // the key (MesmaChave) of each entry, by index
};

// The complete matrix of one fiscal operation for the current company.
class TClassificacaoFiscal : public TPersistentNoARC {
public:
    TClassificacaoFiscal();
    ~TClassificacaoFiscal() override;

    int32_t IdNatureza = 0;  // the operation whose entries are held
    TClassificacoesICMS& Entradas() const { return *FEntradas; }

    // Nothing for 0 or the id held; else IdNatureza := the id and the
    // matrix built from the company's stored rows of that operation (a
    // second row of one key is dropped). A stored regime other than "0" or
    // "1" raises ENFeValorInvalido "Valor string inválido para TRegTrib:
    // <text>"; IdNatureza then holds the new id, Entradas what they held,
    // and the next Carrega of that id reads again.
    void Carrega(int32_t idNatureza);
    // Replaces the company's stored rows of the operation by the entries
    // that have both a situation and a CFOP, in list order.
    void Grava();
    // Entradas rebuilt from nothing: every combination, for the purposes 1
    // to 11 of both models, each taking the situation and CFOP of the
    // first stored entry of its key (5,280 entries: 240 per model and
    // purpose, 30 for natural, 120 for legal and 90 for foreign persons).
    void MontaMatriz(const TClassificacoesICMS& cadastradas);
    // The entry of the key; nullptr when the purpose is 9 ("Revenda de
    // Terceiros") or 10 ("Serviço de Terceiros"), or when no entry answers.
    TNaturezaTributacao* Localiza(const TChaveTributacao& chave) const;

protected:
    // IdNatureza, and copies of the entries added to the target's list
    // (not emptied first: an entry of a key the target has stays).
    void AssignTo(TPersistentNoARC* dest) const override;

private:
    std::unique_ptr<TClassificacoesICMS> FEntradas;
    bool FCargaFalhou = false;
};

// One stored row of TEstNaturezaTributacao: an entry under its company and
// operation, as Carrega reads it and Grava writes it.
struct TLinhaNaturezaTributacao {
    int32_t Empresa = 0;
    int32_t IdNatureza = 0;
    TNaturezaTributacao Entrada;

    static const TRecordSchema<TLinhaNaturezaTributacao>& Schema();
};

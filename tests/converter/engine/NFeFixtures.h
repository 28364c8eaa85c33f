/*
 * Assembles NF-e XML as plain text, for tests that feed an invoice to the importing code. The
 * factory functions return a TNFeFixture by value, filled with items, tax XML and totals; a test
 * can then overwrite fields and call Xml(), which reads the fields at that moment and joins them
 * in document order. Nothing is calculated, escaped or cross-checked on the way, so a change to a
 * quantity, price or tax must be carried by hand into the item's other amounts and into Totais.
 */
#pragma once
// Suppliers' NF-e documents (layout 4.00, inside their nfeProc) made by the
// tests: a normal invoice, one with ICMS-ST and FCP-ST, one whose items come
// in several packagings, one from a supplier the target does not know, and
// malformed ones. Each is built from a TNFeFixture, so a test changes only
// what it is about.

#include <string>
#include <vector>

namespace NFeFixtures {

// The factories fill this by position and its members are all strings, so inserting or reordering
// one shifts values into the wrong tags without a compile error. Texts reach the XML as they are;
// an ampersand has to be passed already escaped.
struct TItem {
    std::string cProd, cEAN, xProd, NCM, CEST, CFOP, uCom, qCom, vUnCom, vProd;
    std::string Extras;   // vFrete, vSeg, vDesc, vOutro, med... inside prod
    // Left empty, it still yields an empty imposto element.
    std::string Imposto;  // the inner XML of imposto
};

// With its defaults alone this gives a document with issuer and recipient but no det element and
// an empty ICMSTot, so a test starting from here adds Itens and Totais itself.
struct TNFeFixture {
    std::string Raiz = "nfeProc";
    // The key repeats other fields and is not derived from them: after the state code 35 come 2412
    // (year and month of dhEmi), EmitCNPJ, mod 55, series 001 and nNF as 000001234. Changing one
    // of those fields leaves the key as it was, so set both to keep them consistent.
    std::string Chave = "35241211222333000181550010000012341000012345";
    std::string nNF = "1234";
    std::string mod = "55";
    std::string tpNF = "1";
    std::string dhEmi = "2024-12-05T10:30:00-03:00";
    std::string EmitCNPJ = "11222333000181";
    std::string EmitNome = "DISTRIBUIDORA EXEMPLO LTDA";
    std::string EmitUF = "SP";
    std::string DestCNPJ = "11444777000161";
    bool ComDest = true;
    std::string modFrete = "0";
    std::string indPag = "1";
    std::vector<TItem> Itens;
    std::string Totais;  // the inner XML of ICMSTot
    std::string AntesDoIde;  // raw text placed before ide (malformed cases)
    bool ComIde = true;

    // Raiz picks one of three shapes: "nfeProc" wraps the NFe and adds the protocol, "NFe" leaves
    // it bare as the root, and another name wraps it in that element without a protocol.
    std::string Xml() const {
        std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        const bool proc = Raiz == "nfeProc";
        if (proc) {
            x += "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">";
        } else if (Raiz != "NFe") {
            // This opening tag is closed near the end under the same condition; the two tests on
            // Raiz must stay alike or the XML is left unbalanced.
            x += "<" + Raiz + " xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
        }
        x += "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + Chave + "\">";
        // Goes in unchecked as the first content of infNFe, and also when ComIde is false, so a
        // test can put its own text where ide would be.
        x += AntesDoIde;
        if (ComIde) {
            x += "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><mod>" + mod +
                 "</mod><serie>1</serie><nNF>" + nNF + "</nNF><dhEmi>" + dhEmi + "</dhEmi><tpNF>" + tpNF +
                 "</tpNF><idDest>2</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis>"
                 "<cDV>5</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres>"
                 "<procEmi>0</procEmi><verProc>1.0</verProc></ide>";
        }
        x += "<emit><CNPJ>" + EmitCNPJ + "</CNPJ><xNome>" + EmitNome +
             "</xNome><xFant>EXEMPLO</xFant><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
             "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>" + EmitUF +
             "</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit>"
             "<IE>110042490114</IE><CRT>3</CRT></emit>";
        if (ComDest) {
            x += "<dest><CNPJ>" + DestCNPJ +
                 "</CNPJ><xNome>MERCADO DESTINO LTDA</xNome><enderDest><xLgr>AV BRASIL</xLgr><nro>5</nro>"
                 "<xBairro>CENTRO</xBairro><cMun>3106200</cMun><xMun>BELO HORIZONTE</xMun><UF>MG</UF>"
                 "<CEP>30140000</CEP></enderDest><indIEDest>1</indIEDest><IE>0623079040081</IE></dest>";
        }
        // nItem follows the position in Itens, counting from 1, so reordering the vector renumbers
        // the items.
        int n = 0;
        for (const TItem& i : Itens) {
            ++n;
            // The parentheses around the CEST choice are needed because + binds tighter than ?:.
            // An empty CEST drops the whole tag, while an empty value elsewhere leaves an empty
            // tag. The taxable barcode, unit, quantity and price copy the commercial ones, so the
            // two sets cannot differ here.
            x += "<det nItem=\"" + std::to_string(n) + "\"><prod><cProd>" + i.cProd + "</cProd><cEAN>" + i.cEAN +
                 "</cEAN><xProd>" + i.xProd + "</xProd><NCM>" + i.NCM + "</NCM>" +
                 (i.CEST.empty() ? "" : "<CEST>" + i.CEST + "</CEST>") + "<CFOP>" + i.CFOP + "</CFOP><uCom>" +
                 i.uCom + "</uCom><qCom>" + i.qCom + "</qCom><vUnCom>" + i.vUnCom + "</vUnCom><vProd>" + i.vProd +
                 "</vProd><cEANTrib>" + i.cEAN + "</cEANTrib><uTrib>" + i.uCom + "</uTrib><qTrib>" + i.qCom +
                 "</qTrib><vUnTrib>" + i.vUnCom + "</vUnTrib>" + i.Extras +
                 "<indTot>1</indTot></prod><imposto>" + i.Imposto + "</imposto></det>";
        }
        x += "<total><ICMSTot>" + Totais + "</ICMSTot></total>";
        x += "<transp><modFrete>" + modFrete + "</modFrete></transp>";
        x += "<pag><detPag><indPag>" + indPag + "</indPag><tPag>15</tPag><vPag>0.00</vPag></detPag></pag>";
        x += "</infNFe></NFe>";
        if (proc) {
            // The protocol takes the same Chave as the Id of infNFe, so the two agree even when a
            // test replaces the key.
            x += "<protNFe versao=\"4.00\"><infProt><chNFe>" + Chave + "</chNFe><cStat>100</cStat></infProt></protNFe>"
                 "</nfeProc>";
        } else if (Raiz != "NFe") {
            x += "</" + Raiz + ">";
        }
        return x;
    }
};

inline std::string PisCofins(const std::string& cst, const std::string& vBC, const std::string& p,
                             const std::string& vPis, const std::string& vCofins) {
    // The single rate p is written as both pPIS and pCOFINS, while the two amounts are taken as
    // given and not worked out from it.
    return "<PIS><PISAliq><CST>" + cst + "</CST><vBC>" + vBC + "</vBC><pPIS>" + p + "</pPIS><vPIS>" + vPis +
           "</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>" + cst + "</CST><vBC>" + vBC + "</vBC><pCOFINS>" + p +
           "</pCOFINS><vCOFINS>" + vCofins + "</vCOFINS></COFINSAliq></COFINS>";
}

// Two items taxed at 18% and 12% with reduction, IPI on the first, freight,
// insurance, discount and other charges; the second has no barcode.
inline TNFeFixture Normal() {
    TNFeFixture f;
    // Its freight, insurance, discount and other charges are the only ones in the invoice, so the
    // same figures reappear unchanged in the totals.
    f.Itens.push_back({"A-100", "7891234567895", "ARROZ TIPO 1 5KG", "10063021", "", "6102", "UN", "10.0000",
                       "10.0000000000", "100.00",
                       "<vFrete>5.00</vFrete><vSeg>2.00</vSeg><vDesc>10.00</vDesc><vOutro>1.00</vOutro>",
                       "<vTotTrib>12.34</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC>"
                       "<vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00></ICMS>"
                       "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00</pIPI>"
                       "<vIPI>5.00</vIPI></IPITrib></IPI>" +
                           PisCofins("01", "100.00", "1.65", "1.65", "1.65")});
    // The base is reduced by 33.33%: 24.93 x 0.6667 = 16.62, and 12% of that is 1.99. The
    // apostrophe in the code B'200 is legal in XML but would end a quoted SQL literal, so it
    // exercises code that puts the product code into a statement.
    f.Itens.push_back({"B'200", "SEM GTIN", "FEIJAO CARIOCA 1KG", "07133319", "", "6102", "UN", "3.5000",
                       "7.1234500000", "24.93", "",
                       "<ICMS><ICMS20><orig>1</orig><CST>20</CST><modBC>3</modBC><pRedBC>33.33</pRedBC>"
                       "<vBC>16.62</vBC><pICMS>12.00</pICMS><vICMS>1.99</vICMS></ICMS20></ICMS>" +
                           PisCofins("01", "24.93", "7.60", "0.41", "1.89")});
    // Sums of the two items: base 100.00 + 16.62 = 116.62 and ICMS 18.00 + 1.99 = 19.99. The
    // invoice value is 124.93 + 5.00 + 2.00 - 10.00 + 5.00 + 1.00 = 127.93.
    f.Totais = "<vBC>116.62</vBC><vICMS>19.99</vICMS><vICMSDeson>0.00</vICMSDeson><vFCPST>0.00</vFCPST>"
               "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>124.93</vProd><vFrete>5.00</vFrete><vSeg>2.00</vSeg>"
               "<vDesc>10.00</vDesc><vIPI>5.00</vIPI><vPIS>2.06</vPIS><vCOFINS>3.54</vCOFINS><vOutro>1.00</vOutro>"
               "<vNF>127.93</vNF>";
    return f;
}

// One ST item with its FCP-ST and CEST, and a medicine with its PMC.
inline TNFeFixture ComST() {
    TNFeFixture f;
    f.Chave = "35241211222333000181550010000055551000055550";
    f.nNF = "5555";
    // The ST base is 78.00 plus the 40% margin, 109.20. At 18% that is 19.66, less the item's own
    // ICMS of 9.36 leaves 10.30; FCP-ST is 2% of the same base, 2.18.
    f.Itens.push_back({"REF-1", "7896543210982", "REFRIGERANTE COLA 2L", "22021000", "0300700", "6401", "UN",
                       "12.0000", "6.5000000000", "78.00", "",
                       "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>78.00</vBC>"
                       "<pICMS>12.00</pICMS><vICMS>9.36</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST>"
                       "<vBCST>109.20</vBCST><pICMSST>18.00</pICMSST><vICMSST>10.30</vICMSST>"
                       "<vBCFCPST>109.20</vBCFCPST><pFCPST>2.00</pFCPST><vFCPST>2.18</vFCPST></ICMS10></ICMS>" +
                           PisCofins("01", "78.00", "1.65", "1.29", "5.93")});
    // Here the ST base comes from the PMC instead of a margin: 2 x 19.90 = 39.80. The tax sits in
    // a CSOSN group, so this item covers a different ICMS element from the first.
    f.Itens.push_back({"MED-9", "7891111111119", "DIPIRONA 500MG 10CP", "30049099", "", "6403", "CX", "2.0000",
                       "15.0000000000", "30.00",
                       "<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>19.90</vPMC></med>",
                       "<ICMS><ICMSSN202><orig>0</orig><CSOSN>202</CSOSN><modBCST>0</modBCST><vBCST>39.80</vBCST>"
                       "<pICMSST>18.00</pICMSST><vICMSST>3.56</vICMSST></ICMSSN202></ICMS>" +
                           PisCofins("04", "0.00", "0.00", "0.00", "0.00")});
    // vBCST adds both bases, 109.20 + 39.80, and vST both taxes, 10.30 + 3.56. FCP-ST is kept
    // apart from vST, so the invoice value is 108.00 + 13.86 + 2.18 = 124.04.
    f.Totais = "<vBC>78.00</vBC><vICMS>9.36</vICMS><vICMSDeson>0.00</vICMSDeson><vFCPST>2.18</vFCPST>"
               "<vBCST>149.00</vBCST><vST>13.86</vST><vProd>108.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
               "<vDesc>0.00</vDesc><vIPI>0.00</vIPI><vPIS>1.29</vPIS><vCOFINS>5.93</vCOFINS><vOutro>0.00</vOutro>"
               "<vNF>124.04</vNF>";
    return f;
}

// Boxes of 12 (the supplier's link says so) and loose units.
inline TNFeFixture Embalagens() {
    TNFeFixture f;
    f.Chave = "35241211222333000181550010000077771000077770";
    f.nNF = "7777";
    // Zero ICMS shared by both items, which keeps the invoice about quantities and packagings.
    const std::string icms = "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>0.00</vBC>"
                             "<pICMS>0.00</pICMS><vICMS>0.00</vICMS></ICMS00></ICMS>";
    // The XML only says 2 CX at 60.00. Counted as boxes of 12 they make 24 units at 5.00, distinct
    // from the 5.25 of the loose item, so a missed conversion shows in both quantity and cost.
    f.Itens.push_back({"CX-12", "17891234567892", "SABONETE CX C/12", "34011190", "", "6102", "CX", "2.0000",
                       "60.0000000000", "120.00", "", icms + PisCofins("01", "120.00", "1.65", "1.98", "9.12")});
    // Carries the same barcode as the first item of Normal(), so a target holding that barcode can
    // match either one.
    f.Itens.push_back({"UN-1", "7891234567895", "SABONETE UNIDADE", "34011190", "", "6102", "UN", "6.0000",
                       "5.2500000000", "31.50", "", icms + PisCofins("01", "31.50", "1.65", "0.52", "2.39")});
    f.Totais = "<vBC>0.00</vBC><vICMS>0.00</vICMS><vProd>151.50</vProd><vNF>151.50</vNF>";
    return f;
}

// The normal invoice from a supplier no target holds.
inline TNFeFixture FornecedorDesconhecido() {
    // Items and totals stay those of Normal(). The key is replaced along with the number and CNPJ
    // because it contains both.
    TNFeFixture f = Normal();
    f.Chave = "41241299888777000166550010000099991000099990";
    f.nNF = "9999";
    f.EmitCNPJ = "99888777000166";
    f.EmitNome = "Fabrica Nova do Parana Ltda";
    f.EmitUF = "PR";
    return f;
}

}  // namespace NFeFixtures
